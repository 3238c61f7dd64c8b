#!/usr/bin/env python3
"""Backup files read and written with OpenSSL's libcrypto alone (PBKDF2-HMAC-SHA256, AES-256-GCM),
independently of the program, to show that the file format is exactly what it says.

  openssl_sauvegarde.py dechiffrer FICHIER PHRASE     -> the decrypted content on standard output
  openssl_sauvegarde.py chiffrer PHRASE ITERATIONS    -> content read on standard input, file on standard output
"""
import ctypes
import ctypes.util
import json
import os
import sys

EVP_CTRL_GCM_SET_IVLEN = 0x9
EVP_CTRL_GCM_GET_TAG = 0x10
EVP_CTRL_GCM_SET_TAG = 0x11
TAG = 16

lib = ctypes.CDLL(ctypes.util.find_library("crypto") or "libcrypto.so.3")
P = ctypes.c_void_p
lib.EVP_sha256.restype = P
lib.EVP_aes_256_gcm.restype = P
lib.EVP_CIPHER_CTX_new.restype = P
lib.EVP_CIPHER_CTX_free.argtypes = [P]
lib.PKCS5_PBKDF2_HMAC.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_int, P, ctypes.c_int, ctypes.c_char_p]
for nom in ("EVP_EncryptInit_ex", "EVP_DecryptInit_ex"):
    getattr(lib, nom).argtypes = [P, P, P, ctypes.c_char_p, ctypes.c_char_p]
for nom in ("EVP_EncryptUpdate", "EVP_DecryptUpdate"):
    getattr(lib, nom).argtypes = [P, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int), ctypes.c_char_p, ctypes.c_int]
for nom in ("EVP_EncryptFinal_ex", "EVP_DecryptFinal_ex"):
    getattr(lib, nom).argtypes = [P, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
lib.EVP_CIPHER_CTX_ctrl.argtypes = [P, ctypes.c_int, ctypes.c_int, ctypes.c_void_p]


def cle(phrase: bytes, sel: bytes, iterations: int) -> bytes:
    sortie = ctypes.create_string_buffer(32)
    if lib.PKCS5_PBKDF2_HMAC(phrase, len(phrase), sel, len(sel), iterations, lib.EVP_sha256(), 32, sortie) != 1:
        raise SystemExit("PBKDF2 a échoué")
    return sortie.raw


def gcm(chiffrer: bool, cle_: bytes, iv: bytes, entree: bytes, tag: bytes = b"") -> bytes:
    ctx = lib.EVP_CIPHER_CTX_new()
    try:
        init = lib.EVP_EncryptInit_ex if chiffrer else lib.EVP_DecryptInit_ex
        update = lib.EVP_EncryptUpdate if chiffrer else lib.EVP_DecryptUpdate
        final = lib.EVP_EncryptFinal_ex if chiffrer else lib.EVP_DecryptFinal_ex
        init(ctx, lib.EVP_aes_256_gcm(), None, None, None)
        lib.EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, len(iv), None)
        init(ctx, None, None, cle_, iv)
        sortie = ctypes.create_string_buffer(len(entree) + 32)
        n = ctypes.c_int(0)
        update(ctx, sortie, ctypes.byref(n), entree, len(entree))
        total = n.value
        if not chiffrer:
            lib.EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TAG, ctypes.create_string_buffer(tag, TAG))
        fin = ctypes.create_string_buffer(32)
        if final(ctx, fin, ctypes.byref(n)) != 1:
            raise SystemExit("étiquette GCM invalide")
        resultat = sortie.raw[:total] + fin.raw[: n.value]
        if chiffrer:
            t = ctypes.create_string_buffer(TAG)
            lib.EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, TAG, t)
            resultat += t.raw
        return resultat
    finally:
        lib.EVP_CIPHER_CTX_free(ctx)


def dechiffrer(chemin: str, phrase: str) -> None:
    with open(chemin, encoding="utf-8") as f:
        fichier = json.load(f)
    donnees = bytes(fichier["donnees"])
    k = cle(phrase.encode("utf-8"), bytes(fichier["sel"]), fichier["iterations"] or 600000)
    clair = gcm(False, k, bytes(fichier["iv"]), donnees[:-TAG], donnees[-TAG:])
    sys.stdout.write(clair.decode("utf-8"))


def chiffrer(phrase: str, iterations: int) -> None:
    clair = sys.stdin.buffer.read()
    sel, iv = os.urandom(16), os.urandom(12)
    donnees = gcm(True, cle(phrase.encode("utf-8"), sel, iterations), iv, clair)
    fichier = {
        "version": 1, "algorithme": "AES-256-GCM", "kdf": "PBKDF2-SHA-256", "iterations": iterations,
        "sel": list(sel), "iv": list(iv), "donnees": list(donnees),
    }
    sys.stdout.write(json.dumps(fichier, indent=2))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "dechiffrer":
        dechiffrer(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "chiffrer":
        chiffrer(sys.argv[2], int(sys.argv[3]))
    else:
        raise SystemExit(__doc__)
