"""The round chat button at the bottom left of the town, the room list, the world map and the
battle room, in its three states (normal, pressed and the third the room screens give it).

Its picture is 96 x 96 and stands 5 px from the screen's left edge; the chat preview beside it
writes its lines from 90 px at scale 1, which is 85 px into the picture. So the button is drawn
within the picture's left 82 px (at its full height's middle) and leaves those lines room.
"""
import draw as D

BUTTONS = {"SandUIMore/sandbox_button_dialog.png", "SandUIMore/SandUIMore/sandbox_button_dialog.png",
           "createroom_msgSendBtn.png"}
SIZE = 82     # the drawn orb's box
LEFT = 0      # its left edge in the picture


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    if name not in BUTTONS:
        return False
    button = D.Svg(SIZE, SIZE)
    button.n = s.n
    D.icon_button(button, colour, "chat")
    s.defs += button.defs
    s.add('<g transform="translate(%.1f %.1f)">%s</g>' % (LEFT, (h - SIZE) / 2, "".join(button.parts)))
    return True
