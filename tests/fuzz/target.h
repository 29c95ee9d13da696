// A fuzz target hands one kind of outside data to the engine, which goes on to use it. A named
// engine error is a pass. Whatever else stops the run is a fault.
#pragma once

#include "core/bytes.h"

#include <initializer_list>

struct FuzzTarget {
    const char* name;
    void (*start)();               // once, and only one target in a process
    std::vector<Bytes> (*seeds)(); // sound inputs; after `start`
    bool (*run)(ByteSpan input);   // returns whether the input was accepted, and used to the end
};

extern const FuzzTarget map_target, model_target, pack_target, wad_target, targa_target, wav_target,
    ogg_target, progs_target, entities_target, save_target, console_target, demo_target,
    server_target, replies_target;

inline constexpr const FuzzTarget* FUZZ_TARGETS[]{
    &map_target,     &model_target, &pack_target,   &wad_target,      &targa_target,
    &wav_target,     &ogg_target,   &progs_target,  &entities_target, &save_target,
    &console_target, &demo_target,  &server_target, &replies_target,
};

// An input of several files or messages has this between them. Unlike a length it stays right when
// bytes are put in or taken out.
constexpr std::string_view PIECE_SEPARATOR = "<||>";

inline Bytes JoinPieces(std::initializer_list<ByteSpan> pieces)
{
    std::string input;
    for (const ByteSpan& piece : pieces)
        input.append(&piece == pieces.begin() ? "" : PIECE_SEPARATOR).append(AsText(piece));
    return {input.begin(), input.end()};
}

inline ByteSpan TakePiece(ByteSpan& input)
{
    const ByteSpan piece = AsBytes(AsText(input).substr(0, AsText(input).find(PIECE_SEPARATOR)));
    input = input.subspan(std::min(input.size(), piece.size() + PIECE_SEPARATOR.size()));
    return piece;
}

inline Bytes TextInput(std::string_view text)
{
    return {text.begin(), text.end()};
}
