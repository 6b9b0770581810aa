# Empties an 11x7x11 space around the player to make room for a build; blocks are not dropped.
fill ~-5 ~ ~-5 ~5 ~6 ~5 air
playsound random.pop @s
