// State that lasts for a scope, and is put back however the scope is left.
#pragma once

#include <utility>

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value)
        : variable_(variable), saved_(std::exchange(variable, std::move(value)))
    {
    }
    ~ScopedValue() { variable_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};
