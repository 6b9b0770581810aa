# The same kit for every player in the world at once, for a server's or a family's first evening.
execute as @a at @s run function starter_kit
