/*
 * Pulls delimited fields out of a file one character at a time. ReadLine and ReadNumber are built
 * on ReadUntil, which sets the lasting spent flag at the end of the file or on an overlong field.
 * Bad input gives empty text or 0, not an error.
 */
#include "data/linereader.h"

#include <cctype>
#include <climits>
#include <filesystem>

LineReader::LineReader(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        file.open(path, std::ios::binary);
    }
    spent = !file.is_open();
}

bool LineReader::IsOpen() const
{
    return file.is_open();
}

bool LineReader::IsSpent() const
{
    return spent;
}

std::string LineReader::ReadUntil(char delimiter)
{
    std::string text;
    if (spent) {
        return text;
    }

    for (;;) {
        const int character = NextCharacter();
        if (character == std::char_traits<char>::eof()) {
            spent = true;
            return text;
        }
        // NextCharacter gives 0 to 255 or the end mark, so the delimiter is cast to the same
        // range.
        if (character == static_cast<unsigned char>(delimiter)) {
            return text;
        }
        // The delimiter is tested first, so a field of exactly 99 characters still ends normally;
        // a hundredth is dropped and ends all reading.
        if (static_cast<int>(text.size()) == MAX_FIELD_LENGTH) {
            spent = true;
            return text;
        }
        text.push_back(static_cast<char>(character));
    }
}

std::string LineReader::ReadLine()
{
    return ReadUntil('\n');
}

int LineReader::ReadNumber()
{
    return ParseNumber(ReadLine());
}

int LineReader::ParseNumber(const std::string& text)
{
    size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }

    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }

    long long value = 0;
    // The negative limit is 2147483648, one more than an int holds, hence the wider type. Clamping
    // after each digit also keeps the next multiplication by ten from overflowing.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
        value = value * 10 + (text[position] - '0');
        if (value > limit) {
            value = limit;
        }
        ++position;
    }
    return static_cast<int>(negative ? -value : value);
}

// Reads as a text-mode stream would: a carriage return and line feed pair
// is one line feed, and a lone carriage return is an ordinary character.
int LineReader::NextCharacter()
{
    const int character = file.get();
    if (character == '\r' && file.peek() == '\n') {
        return file.get();
    }
    return character;
}
