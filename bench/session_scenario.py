"""Writes the scenario of a long window session for bench/session.sh: CYCLES turns of the whole app as
a user goes through it, with a `memory` line (what the process holds) every EVERY cycles and after the
last.

    python3 bench/session_scenario.py CYCLES EVERY [--read-log] > FILE

One cycle: the mod list behind the main menu's interstitial, a description page (mod k of the first
six, which both the shipped layout and the bench catalogue show without scrolling), the watch-ad
pop-up and its rewarded ad, the install (automatic and manual in turns: the file opener, then the
game plugin in the VM), the result page with its native ad, the rating card, back to the mods behind
an interstitial, the back key to the menu, and the next of the six languages: six cycles make a round
that starts where the last one did, so a window of whole rounds sees no part-round. Between the full-screen
ads it spends the ad network's pacing time (5 s) on the pages, as a user reading them would; a cycle
is about 23 s of the app's time. Ads load and fill by themselves (the sandbox's latencies and fill);
the random draws are queued so that the same ads come in every cycle, and every page is expected, so
that a session that lost its way fails instead of measuring something else.

--read-log ends the scenario with `dump`, so the run keeps the debug log's lines as one that reads
them must (docs/scenarios.md): the session as the window kept it when every run held its log.
"""
import sys

LANGUAGES = ["ru", "en", "id", "pt", "es", "de"]


def cycle(c):
    k = c % 6
    install = "installModButton" if c % 2 == 0 else "installModManuallyButton"
    language = LANGUAGES[c % len(LANGUAGES)]
    return f"""random 0.1                            # within the menu's interChance: an interstitial first
tap MainMenu/toModsButton
expect ad interstitial
ads close
frames 1
expect active ModSelectionScreen
random 0.5 0.5                        # neither the entry nor the window manager puts an ad first
tap ModSelectionScreen/ModItem{k}
wait 0.6
expect active AppDescriptionScreen{k}
wait 3.8                              # reading the page, past the pacing time
tap AppDescriptionScreen{k}/installButton
wait 0.6
expect active WatchAdScreen
random 0.5                            # within rewardedChance: the rewarded ad
tap WatchAdScreen/yesButton
expect ad rewarded
wait 5.1                              # until it grants its reward
ads close
frames 1
expect active InstallScreen
tap InstallScreen/{install}
wait 1.6                              # staged and handed over; the native ad loads
expect active InstallScreenResult
tap InstallScreenResult/rateUsButton
wait 0.6
tap InstallScreenResult/backToModsButton
expect ad interstitial
ads close
frames 2
expect active ModSelectionScreen
back
wait 0.6
expect active MainMenu
tap MainMenu/languageBtn
wait 0.6
tap MainMenu/{language}LangBtn
wait 3.9                              # the rest of the pacing time, on the menu
expect pref locale "{language}"
"""


def main():
    args = [a for a in sys.argv[1:] if a != "--read-log"]
    if len(args) != 2:
        sys.exit("usage: session_scenario.py CYCLES EVERY [--read-log]")
    cycles, every = int(args[0]), int(args[1])
    out = ["# A long window session (bench/session_scenario.py): what the process holds every few cycles.",
           "game installed                        # the game is there: installs go to the opener or the plugin",
           "wait 7.5                              # the loading screen, with its app-open ad",
           "expect ad appopen",
           "ads close",
           "frames 1",
           "expect active MainMenu",
           "wait 5                                # the app-open ad's pacing time"]
    for c in range(cycles):
        if c % every == 0:
            out.append(f"memory {c}")
        out.append(f"# cycle {c}")
        out.append(cycle(c).rstrip("\n"))
    out.append(f"memory {cycles}")
    if "--read-log" in sys.argv[1:]:
        out.append("dump")
    print("\n".join(out))


if __name__ == "__main__":
    main()
