# One module per screen family; see area_modules() in draw.py.
