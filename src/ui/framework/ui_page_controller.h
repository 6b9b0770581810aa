// UIPageController: the record of pages shown, oldest first, and the page recorded last (ActiveNow),
// which the next ShowThis replaces. Going back records the page returned to again; nothing here
// switches a page on or off. One shared instance, constructed by the injection container.
#pragma once

#include <vector>

class UIPage;

class UIPageController {
  public:
    explicit UIPageController(int maxCountShowed = 256);

    // Records `show` as the current page. Once the record holds more than the limit, it is first cut
    // to its last entry, so it never exceeds maxCountShowed + 1 entries.
    void Show(UIPage* show);
    // Drops the last entry; the entry before it becomes current (none when the record runs empty).
    void Hide();

    // Class-level: one current page for the whole app.
    static UIPage* ActiveNow() { return activeNow; }
    static void SetActiveNow(UIPage* page) { activeNow = page; }

    const std::vector<UIPage*>& Showed() const { return showed; }
    int MaxCountShowed() const { return maxCountShowed; }

    // Back to the state of a fresh process (a restarted app in the same process).
    static void ResetStatics() { activeNow = nullptr; }

  private:
    static inline UIPage* activeNow = nullptr;
    std::vector<UIPage*> showed;
    int maxCountShowed;
};
