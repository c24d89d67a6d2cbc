// scripted_graphics
