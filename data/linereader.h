#pragma once

#include <fstream>
#include <string>

// Reads the game's small text files a field at a time. A read keeps at most
// MAX_FIELD_LENGTH characters; a longer field, like the end of the file,
// leaves the reader spent, and every later read gives an empty text.
// A carriage return before a line feed is not part of the text, so files
// written with either line end read the same.
class LineReader {
public:
    static constexpr int BUFFER_SIZE = 100;
    static constexpr int MAX_FIELD_LENGTH = BUFFER_SIZE - 1;

    // A folder where the file should be counts as a missing file, not an empty one.
    explicit LineReader(const std::string& path);

    bool IsOpen() const;
    bool IsSpent() const;

    // The text up to the delimiter, which is consumed and not kept.
    std::string ReadUntil(char delimiter);
    std::string ReadLine();
    int ReadNumber();

    // Leading white space, an optional sign, then decimal digits up to the
    // first other character; no digits give 0. Out-of-range values saturate.
    static int ParseNumber(const std::string& text);

private:
    int NextCharacter();

    std::ifstream file;
    bool spent = false;
};
