// Writes every sound of the game into a folder as WAV files (the repository's are in assets/sounds):
//   make_sounds assets/sounds
#include "SoundRecipes.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

// Renders and encodes the recipes one at a time, replacing each one's file, and stops with 1 at
// the first failure, leaving earlier files in place; a wrong argument count returns 2 before
// touching the disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sounds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // With an error_code this doesn't throw; a folder that couldn't be made surfaces below as a
    // file that won't open.
    std::filesystem::create_directories(folder, error);
    for (const sounds::Recipe& recipe : sounds::recipes()) {
        const std::filesystem::path file = folder / (recipe.name + ".wav");
        const std::vector<std::uint8_t> bytes = sounds::encodeWav(recipe.make());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open as well, because the stream stays failed through the write.
        if (!out) {
            std::cerr << "make_sounds: cannot write " << file.string() << "\n";
            return 1;
        }
        std::cout << file.string() << "  " << recipe.what << "\n";
    }
    return 0;
}
