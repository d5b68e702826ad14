#include "world/eventlog.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <algorithm>

void EventLog::AddString(std::string text)
{
    AddString(std::move(text), 1.0f, 1.0f, 1.0f);
}

void EventLog::AddString(std::string text, float red, float green, float blue)
{
    lines.push_back(std::move(text));
    colours.push_back({red, green, blue});
    if (lines.size() > MAX_LINES) {
        lines.erase(lines.begin());
        colours.erase(colours.begin());
    }
}

// The oldest shown line stands highest; row 0 is left for the chat line.
// Text from other machines may hold any byte: the renderer draws nothing
// for codes it has no glyph for.
void EventLog::RenderEvents()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.DefiniteBind(TEX_FONT);
    graphics.TransparencyOn();

    const size_t count = lines.size();
    const size_t first = count - std::min(count, static_cast<size_t>(SHOWN_LINES));
    for (size_t k = 0; first + k < count; ++k) {
        const StringColor& colour = colours[first + k];
        const float y = static_cast<float>(SHOWN_LINES - static_cast<int>(k)) * LINE_HEIGHT;
        graphics.DrawTextA(0.0f, y, lines[first + k], colour.red, colour.green, colour.blue, 1.0f);
    }

    graphics.TransparencyOff();
}

void EventLog::ClearLog()
{
    lines.clear();
    colours.clear();
}

const std::vector<std::string>& EventLog::GetLines() const
{
    return lines;
}

const std::vector<EventLog::StringColor>& EventLog::GetColours() const
{
    return colours;
}
