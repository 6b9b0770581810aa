# Lets days and weather run again after builder/day.
gamerule dodaylightcycle true
gamerule doweathercycle true
tellraw @s {"rawtext":[{"text":"Time and weather run again."}]}
