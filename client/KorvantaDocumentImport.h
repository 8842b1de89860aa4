#pragma once

#include <QString>

// The storing of one received document, shared by the client's main window and the service: the
// network interface hands each fetched document to the host's OnImportKorvantaDocument, which runs
// this and answers with its result. Needs no display. Main thread (or the service thread).
namespace korvanta {

class TTransferDocument;

// Stores the document: its patient (by its network id with the option ImportPatientenAnlegen, else
// by first name, surname and birth date) with a differing insurance and address, the import and
// global archive copies, a carried form (".mfm") taken in for the patient or installed, the
// received-document row, the record entry (only for a patient with first name and surname; once per
// document and patient) and the sending practice. The store's rows are written in one transaction:
// true only when the whole chain succeeded, else nothing of it stays (no row, no archive copy or
// form file it created, no form it installed; a file it replaced has its earlier bytes again) and the network interface leaves the document to be
// fetched again. Failed steps are reported by name; an exception
// is reported as ptException with FailurePrefix and its text. The patient store is opened when closed
// and closed again at the end, on every path.
bool ImportKorvantaDocument(TTransferDocument* TransferDocument, const QString& FailurePrefix);

} // namespace korvanta
