# A modest kit for the first night in a new world, handed to whoever runs the function.
give @s stone_pickaxe 1
give @s stone_axe 1
give @s stone_sword 1
give @s stone_shovel 1
give @s bread 16
give @s torch 32
give @s crafting_table 1
give @s furnace 1
give @s leather_helmet 1
give @s leather_chestplate 1
playsound random.levelup @s
tellraw @s {"rawtext":[{"text":"Your starter kit is in your inventory. Good luck out there!"}]}
