# Night vision without particles, for building underground or at night.
effect @s night_vision 100000 0 true
