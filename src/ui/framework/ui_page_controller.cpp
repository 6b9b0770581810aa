/*
 * Keeps the history of shown pages and makes its newest entry the current page after each change.
 */
#include "ui/framework/ui_page_controller.h"

UIPageController::UIPageController(int maxCountShowed) : maxCountShowed(maxCountShowed) {}

void UIPageController::Show(UIPage* show) {
    // With a limit of 256, the record can reach 257 entries; the next Show cuts it to one and adds
    // the new page, leaving two.
    if (static_cast<long long>(showed.size()) > maxCountShowed) {
        UIPage* last = showed.back();
        showed.clear();
        showed.push_back(last);
    }
    showed.push_back(show);
    SetActiveNow(show);
}

void UIPageController::Hide() {
    if (!showed.empty()) showed.pop_back();
    SetActiveNow(showed.empty() ? nullptr : showed.back());
}
