# A 9x9 glass floor under the player's feet; "keep" fills only air, so nothing built is lost.
fill ~-4 ~-1 ~-4 ~4 ~-1 ~4 glass keep
playsound random.orb @s
