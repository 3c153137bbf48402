#!/usr/bin/env python3
"""Login flood against the built play server, with the real password cost.

One client writes N wrong-password log-ins at once on one account connection; right after,
another client logs in to its own account. Reported: one log-in's time with nobody else (the
hash's cost), how long the other client waited for its answer during the flood, and how long
the flood took to be answered whole.

    bench/login_flood.py build/playserver/qandorix_playserver [N]
"""
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time

REGISTER, REGISTER_ACK, LOGIN, LOGIN_ACK = 50000, 50001, 50002, 50003


def field(number, text):
    data = text.encode()
    return bytes([number << 3 | 2, len(data)]) + data


def frame(msg_id, body):
    return struct.pack("<IIHH", msg_id, len(body), 0, 0) + body


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.pending = b""

    def send(self, data):
        self.sock.sendall(data)

    def next(self, timeout=300):
        self.sock.settimeout(timeout)
        while True:
            if len(self.pending) >= 12:
                msg_id, length = struct.unpack("<II", self.pending[:8])
                if len(self.pending) >= 12 + length:
                    body = self.pending[12 : 12 + length]
                    self.pending = self.pending[12 + length :]
                    return msg_id, body
            chunk = self.sock.recv(65536)
            if not chunk:
                return None, b""
            self.pending += chunk


def ackflag(body):
    # field 1 varint: 0x08 then the value
    return body[1] if len(body) > 1 and body[0] == 0x08 else -1


def login_body(name, password):
    return field(1, name) + field(2, password)


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    bundle = os.environ.get("QZ_BUNDLE", os.path.join(os.path.dirname(__file__), "..", "Resources"))
    with tempfile.TemporaryDirectory() as data:
        account, game1, game2, update = (free_port() for _ in range(4))
        server = subprocess.Popen(
            [binary, "--data", data, "--bundle", bundle, "--account-port", str(account), "--game-port",
             str(game1), "--game-port", str(game2), "--update-port", str(update)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(200):
                try:
                    socket.create_connection(("127.0.0.1", account)).close()
                    break
                except OSError:
                    time.sleep(0.05)
            for name in ("victim", "player"):
                c = Client(account)
                c.send(frame(REGISTER, field(1, name) + field(2, "right-pass") + field(3, "")))
                assert c.next()[0] == REGISTER_ACK
            quiet = Client(account)
            t = time.monotonic()
            quiet.send(frame(LOGIN, login_body("player", "right-pass")))
            quiet.next()
            alone = time.monotonic() - t
            print("one login alone (the hash's cost): %.3f s" % alone)
            flooder = Client(account)
            flood = b"".join(frame(LOGIN, login_body("victim", "wrong-%d" % i)) for i in range(count))
            player = Client(account)
            start = time.monotonic()
            flooder.send(flood)
            time.sleep(0.01)  # the flood is in before the player asks
            player.send(frame(LOGIN, login_body("player", "right-pass")))
            player_id, body = player.next()
            waited = time.monotonic() - start
            answers = 0
            while answers < count:
                msg_id, _ = flooder.next()
                if msg_id is None:
                    break
                answers += msg_id == LOGIN_ACK
            flood_done = time.monotonic() - start
            print("other client's login: %s after %.3f s; flood of %d answered (%d) in %.3f s"
                  % ("accepted" if player_id == LOGIN_ACK and ackflag(body) == 0 else "not accepted", waited, count,
                     answers, flood_done))
        finally:
            server.terminate()
            server.wait()


main()
