#!/ usr / bin / python3
"""The far side of the HTTP handler tests, on 127.0.0.1 at a port the kernel picks (printed as
"port N"). Each connection's request head is written to FOLDER/request<i>, and FOLDER/response<i>
(the last one again when there are fewer; "{port}" becomes this server's port) is sent back.
A response beginning "@endless" sends its status line and then one header line without end;
"@lines N" sends a status line and N header lines; "@hold " sends the rest and keeps the connection
until the client ends it.
  --tls CERT KEY   TLS server side over memory buffers: the raw bytes from the client go to raw<i>,
                   the SNI name to sni<i>.
  --proxy          a tunnelling proxy: a "CONNECT host:port" whose response is "@tunnel" is answered
                   200 and relayed; the bytes through the tunnel from the client go to tunnel<i>.
Ends when its standard input closes or after two minutes."""
import os
import select
import socket
import ssl
import sys
import threading
import time

folder = sys.argv[1]
args = sys.argv[2:]
tls = None
proxy = False
if args and args[0] == "--tls":
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(args[1], args[2])
elif args and args[0] == "--proxy":
    proxy = True

listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
port = listener.getsockname()[1]


def write(name, data):
    path = os.path.join(folder, name)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)


def response(i):
    while i > 0 and not os.path.exists(os.path.join(folder, "response%d" % i)):
        i -= 1
    path = os.path.join(folder, "response%d" % i)
    if not os.path.exists(path):
        return b"HTTP/1.0 500 None\r\n\r\n"
    with open(path, "rb") as f:
        return f.read().replace(b"{port}", str(port).encode())


class Plain:
    def __init__(self, conn):
        self.conn = conn

    def recv(self, wait=2):
        ready, _, _ = select.select([self.conn], [], [], wait)
        return self.conn.recv(65536) if ready else b""

    def send(self, data):
        self.conn.sendall(data)


class Tls:
    """TLS over memory buffers, so that every byte the client sent is seen."""

    def __init__(self, conn, i):
        self.conn, self.i = conn, i
        self.raw = b""
        self.sni = None
        self.incoming, self.outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls.sni_callback = self.on_sni
        self.tls = tls.wrap_bio(self.incoming, self.outgoing, server_side=True)

    def on_sni(self, _obj, name, _ctx):
        self.sni = name

    def flush(self):
        data = self.outgoing.read()
        if data:
            self.conn.sendall(data)

    def feed(self, wait=5):
        ready, _, _ = select.select([self.conn], [], [], wait)
        data = self.conn.recv(65536) if ready else b""
        self.raw += data
        write("raw%d" % self.i, self.raw)
        if not data:
            self.incoming.write_eof()
            return False
        self.incoming.write(data)
        return True

    def handshake(self):
        while True:
            try:
                self.tls.do_handshake()
                self.flush()
                return True
            except ssl.SSLWantReadError:
                self.flush()
                if not self.feed():
                    return False
            except (ssl.SSLError, OSError):
                self.flush()
                return False
            finally:
                write("sni%d" % self.i, (self.sni or "").encode())

    def recv(self, wait=5):
        while True:
            try:
                return self.tls.read(65536)
            except ssl.SSLWantReadError:
                if not self.feed(wait):
                    return b""
            except (ssl.SSLError, OSError):
                return b""

    def send(self, data):
        self.tls.write(data)
        self.flush()


def relay(client, i, target):
    host, _, port_text = target.partition(":")
    upstream = socket.create_connection((host, int(port_text)), timeout=10)
    client.sendall(b"HTTP/1.0 200 Connection established\r\n\r\n")
    seen = b""
    while True:
        ready, _, _ = select.select([client, upstream], [], [], 10)
        if not ready:
            break
        done = False
        for s in ready:
            data = s.recv(65536)
            if not data:
                done = True
                break
            if s is client:
                seen += data
                write("tunnel%d" % i, seen)
                upstream.sendall(data)
            else:
                client.sendall(data)
        if done:
            break
    upstream.close()


def serve(conn, i):
    try:
        side = Tls(conn, i) if tls else Plain(conn)
        if tls and not side.handshake():
            return
        head = b""
        while b"\r\n\r\n" not in head and len(head) < 65536:
            data = side.recv()
            if not data:
                break
            head += data
        write("request%d" % i, head)
        answer = response(i)
        if proxy and head.startswith(b"CONNECT ") and answer.startswith(b"@tunnel"):
            relay(conn, i, head.split(b" ")[1].decode())
            return
        if answer.startswith(b"@hold "):
            side.send(answer[6:])
            while side.recv(30):
                pass
            return
        if answer.startswith(b"@endless"):
            side.send(b"HTTP/1.0 200 OK\r\nX-Endless: ")
            chunk = b"a" * 65536
            while True:
                side.send(chunk)
        elif answer.startswith(b"@lines"):
            count = int(answer.split()[1])
            side.send(b"HTTP/1.0 200 OK\r\n" + b"".join(b"X-Line-%d: x\r\n" % n for n in range(count)) +
                      b"\r\nbody")
        else:
            side.send(answer)
    except OSError:
        pass
    finally:
        conn.close()


def stop_with_stdin():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=stop_with_stdin, daemon=True).start()
threading.Timer(120, lambda: os._exit(0)).start()
print("port %d" % port, flush=True)
count = 0
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn, count), daemon=True).start()
    count += 1
