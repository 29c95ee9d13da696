// The entry of every test program. It moves itself into a private network first, so that no test
// can reach a real one, however it was started.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (!std::getenv("VANTOREL_ISOLATED")) {
        std::string script = TESTS_DIR "/isolate.sh";
        std::vector<char*> arguments{script.data()};
        arguments.insert(arguments.end(), argv, argv + argc + 1);
        execv(script.c_str(), arguments.data());
        std::perror(script.c_str());
        return EXIT_FAILURE;
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
