# Freezes a clear noon so that light and weather stay the same while building.
time set noon
weather clear
gamerule dodaylightcycle false
gamerule doweathercycle false
tellraw @s {"rawtext":[{"text":"Building time: the sun stays up. Run /function builder/resume to let time run again."}]}
