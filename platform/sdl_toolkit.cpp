// sdl_toolkit
