// The record store: a stack of personal records, newest first.
#pragma once

#include <memory>
#include <string>

// One personal record, and at the same time one element of the list:
// successivo points to the record inserted just before this one.
struct nodo {
    std::string nome;
    std::string cognome;
    double stipendio = 0.0;
    nodo* successivo = nullptr;
};

// How many records the list holds.
extern int inseriti;

// Links nuovo in front of the list, so that it becomes the head.
void collega(nodo*& testa, std::unique_ptr<nodo> nuovo);

// Unlinks the head and frees it. The list must not be empty.
void scollega(nodo*& testa);

// Frees every record, one at a time, and leaves the list empty.
void svuota(nodo*& testa);
