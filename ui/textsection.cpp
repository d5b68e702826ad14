/*
 * Wraps a text once in InitMe and keeps the lines, so drawing needs no measuring. Words carry
 * their leading space, which lets a line grow by plain appending. The limit maxLines cuts only
 * what RenderMe draws; GetLines returns all lines.
 */
#include "ui/textsection.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <utility>

void TextSection::InitMe(float x, float y, float maxWidth, int maxLines, std::string text)
{
    this->x = x;
    this->y = y;
    this->maxLines = maxLines;
    lines.clear();

    std::string line;
    std::string candidate;
    for (const std::string& word : SplitWords(text)) {
        if (word == LINE_BREAK_WORD) {
            lines.push_back(line);
            line.clear();
            candidate.clear();
            continue;
        }
        candidate += word;
        // The candidate is the current line plus this word. Once it is too wide, the line without
        // the word is stored and the word opens the next one.
        if (TextWidth(candidate) > maxWidth) {
            lines.push_back(line);
            candidate = word;
        }
        line = candidate;
    }
    // The last line is still pending when the words run out.
    lines.push_back(candidate);
}

void TextSection::RenderMe() const
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.DefiniteBind(TEX_FONT);
    for (int i = 0; i < maxLines && i < static_cast<int>(lines.size()); ++i) {
        graphics.DrawTextA(x, y - LINE_SPACING * i, lines[static_cast<size_t>(i)]);
    }
}

const std::vector<std::string>& TextSection::GetLines() const
{
    return lines;
}

float TextSection::TextWidth(const std::string& text)
{
    return OrvaneGraphics::TextWidth(text);
}

// Every space from the second character on starts a word of its own, and the
// first word gets one too, so that every word and every line begins with a space.
std::vector<std::string> TextSection::SplitWords(const std::string& text)
{
    // "ab cd" becomes " ab" and " cd", which is why LINE_BREAK_WORD starts with a space too.
    std::vector<std::string> words{" "};
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i] == ' ') {
            words.emplace_back();
        }
        words.back() += text[i];
    }
    return words;
}
