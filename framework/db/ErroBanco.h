#pragma once
// Database errors, classified by the driver's native code (SQLite extended code, PostgreSQL SQLSTATE),
// never by the words of the message.

#include "framework/base/Erros.h"

#include <exception>
#include <string>
#include <vector>

namespace fw {

enum class TipoErroBanco {
    Outro = 0,
    ChaveDuplicada = 1,   // primary key
    ChaveEstrangeira = 2, // foreign key
    NaoNuloOuCheck = 3,   // NOT NULL or CHECK
    IndiceUnico = 4,      // unique index other than the primary key
    Bloqueio = 5,         // lock wait gave up, deadlock, serialization failure
    ConexaoPerdida = 6,   // the server went away
    DiscoCheio = 7,       // no room left for the database
    SomenteLeitura = 8,   // the database, its folder or the transaction is read-only
    ForaDeFaixa = 9,      // a number beyond its column's range, a text beyond its size
};

// A refusal of the data itself (a key, a reference, a required or checked value, a range): the user can
// correct the record.
bool RecusaDeRestricao(TipoErroBanco tipo);

class EBancoDados : public ENError {
public:
    EBancoDados(TipoErroBanco tipo, std::string codigoNativo, const std::string& mensagem,
                std::string restricao = {});
    // A lock refused because the whole database is taken by another writer (SQLite), not one row.
    static EBancoDados Ocupado(std::string codigoNativo, const std::string& mensagem);
    TipoErroBanco Tipo() const { return tipo_; }
    // SQLite extended result code as text, or the PostgreSQL SQLSTATE.
    const std::string& CodigoNativo() const { return codigo_; }
    // Name of the violated constraint when the server tells it.
    const std::string& Restricao() const { return restricao_; }
    bool BancoOcupado() const { return ocupado_; }
    // The columns the driver names for a refused constraint (empty when it does not tell).
    const std::vector<std::string>& Colunas() const { return colunas_; }
    void DefinirColunas(std::vector<std::string> colunas) { colunas_ = std::move(colunas); }
    // The driver's own text (it may carry the statement): for the log, never for the user.
    const std::string& TextoDriver() const { return driver_; }
    void DefinirTextoDriver(std::string texto) { driver_ = std::move(texto); }
    // The same error told in the user's words.
    EBancoDados ComMensagem(const std::string& mensagem) const;

private:
    TipoErroBanco tipo_;
    bool ocupado_ = false;
    std::string codigo_;
    std::string restricao_;
    std::vector<std::string> colunas_;
    std::string driver_;
};

// A driver's error: for the refusals the user can act on (a lock not granted, no room on disk, a read-only
// database) the Portuguese text comes first and the driver's own text after it; a refused constraint
// says only the Portuguese text, the driver's text kept in TextoDriver() for the log.
EBancoDados ErroDoDriver(TipoErroBanco tipo, bool bancoOcupado, std::string codigoNativo,
                         const std::string& mensagem, std::string restricao = {},
                         std::vector<std::string> colunas = {});

// 0 other, 1 key violation, 2 foreign key, 3 not-null/check, 4 unique index, 5 lock, 6 connection lost,
// 7 disk full, 8 read-only, 9 out of range;
// 0 for any exception that did not come from the database.
int ErroBanco(const std::exception& e);
// The Portuguese text shown to the user for a database error.
std::string TraduzirErroBD(const std::exception& e);
// What a user is told of a database error: TraduzirErroBD, and for an error of no known kind a plain
// refusal instead of the driver's text (which goes to the log).
std::string TextoErroBDParaUsuario(const EBancoDados& e);
// A refused constraint (RecusaDeRestricao) told in the words of the fields it falls on: `rotulos` their
// captions ("Conta, Data"), `campo` the one a screen focuses (Colunas()), `semValor` whether its value was
// empty. The same kind of error, the driver's text kept for the log.
EBancoDados RecusaNosCampos(const EBancoDados& e, const std::string& rotulos, const std::string& campo,
                            bool semValor);

} // namespace fw
