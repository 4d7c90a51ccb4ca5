#!/usr/bin/python3
# Key oracle for the USM tests: reads "auth priv password-hex engine-id-hex" lines and prints
# the localised key as pysnmp derives it (the privacy key, or the authentication key for "none").
import sys

from pyasn1.type import univ
# rfc3414 first: importing the eso modules first runs into a circular import.
from pysnmp.proto.secmod.rfc3414.auth import hmacmd5, hmacsha
from pysnmp.proto.secmod.eso.priv import aes192, aes256, des3
from pysnmp.proto.secmod.rfc3414.priv import des
from pysnmp.proto.secmod.rfc3826.priv import aes
from pysnmp.proto.secmod.rfc7860.auth import hmacsha2

AUTH = {
    "md5": (hmacmd5.HmacMd5.serviceID, lambda: hmacmd5.HmacMd5()),
    "sha": (hmacsha.HmacSha.serviceID, lambda: hmacsha.HmacSha()),
    "sha224": (hmacsha2.HmacSha2.sha224ServiceID, lambda: hmacsha2.HmacSha2(hmacsha2.HmacSha2.sha224ServiceID)),
    "sha256": (hmacsha2.HmacSha2.sha256ServiceID, lambda: hmacsha2.HmacSha2(hmacsha2.HmacSha2.sha256ServiceID)),
    "sha384": (hmacsha2.HmacSha2.sha384ServiceID, lambda: hmacsha2.HmacSha2(hmacsha2.HmacSha2.sha384ServiceID)),
    "sha512": (hmacsha2.HmacSha2.sha512ServiceID, lambda: hmacsha2.HmacSha2(hmacsha2.HmacSha2.sha512ServiceID)),
}
PRIV = {
    "des": des.Des,
    "3des": des3.Des3,
    "aes": aes.Aes,
    "aes192": aes192.AesBlumenthal192,
    "aes192c": aes192.Aes192,
    "aes256": aes256.AesBlumenthal256,
    "aes256c": aes256.Aes256,
}

for line in sys.stdin:
    parts = line.split()
    if len(parts) != 4:
        continue
    auth, priv, password, engine = parts
    password = bytes.fromhex(password)
    engine = univ.OctetString(hexValue=engine)
    oid, make = AUTH[auth]
    if priv == "none":
        proto = make()
        key = proto.localizeKey(proto.hashPassphrase(password), engine)
    else:
        proto = PRIV[priv]()
        key = proto.localizeKey(oid, proto.hashPassphrase(oid, password), engine)
    print(bytes(key).hex())
