#pragma once

#include <string>
#include <vector>

// A titled drop-down list that no screen shows yet: it keeps its place and
// title, draws nothing and never reports a choice.
class DropDownMenu {
public:
    static constexpr int NOTHING_CLICKED = 0;

    void InitMe(float x, float y, std::string title);
    void InitMe();
    void RenderMe() const;
    int GetClicked() const;

    float GetX() const { return x; }
    float GetY() const { return y; }
    const std::string& GetTitle() const { return title; }
    const std::vector<std::string>& GetItems() const { return items; }

private:
    float x = 0.0f;
    float y = 0.0f;
    std::string title;
    std::vector<std::string> items;
};
