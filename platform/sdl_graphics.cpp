// sdl_graphics
