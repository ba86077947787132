# A small SMTP server for the mail tests: listens on 127.0.0.1, asks for a
# login (user and password from the environment), stores the message it
# receives and checks that no process shows the password on its command line.
import asyncio
import os
import socket
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

out_dir = sys.argv[1]
user = os.environ["SMTP_TEST_USER"].encode()
password = os.environ["SMTP_TEST_PASSWORD"].encode()


def password_on_a_command_line():
    me = str(os.getpid())
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or pid == me:
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if password in f.read():
                    return True
        except OSError:
            pass
    return False


class Authenticator:
    def __call__(self, server, session, envelope, mechanism, auth_data):
        leak = password_on_a_command_line()
        with open(os.path.join(out_dir, "cmdline.txt"), "w") as f:
            f.write("leak" if leak else "clean")
        ok = auth_data.login == user and auth_data.password == password
        return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_DATA(self, server, session, envelope):
        with open(os.path.join(out_dir, "message.eml"), "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(os.path.join(out_dir, "envelope.txt"), "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 Message accepted"


s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=Authenticator(),
                        auth_require_tls=False, decode_data=False)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
