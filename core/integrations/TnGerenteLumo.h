#pragma once
// The connection to the small-business product's (Lumo) database of one establishment. The database is an
// outside system with no built-in address: each establishment's is a setting of vorn.ini, section "Lumo",
// key "Banco_<company>_<establishment>" or the default "Banco" (a "sqlite:PATH" or a PostgreSQL URL); the
// password, when the URL has none, comes from segredos.ini (section "Lumo", key "Senha_<company>_<estab>"
// or "Senha") and is never logged. "TempoLimiteSegundos" (default 30) bounds the connection and every
// statement, so a product database that answers slowly ends the work with a message instead of hanging it.

#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TnGerenteLumo {
public:
    TnGerenteLumo() = default;

    void Limpar();
    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    void SetCodigoEstab(int estab) { estab_ = estab; }
    void SetINSCRFEDERAL(std::string inscricao) { inscricao_ = std::move(inscricao); }

    // Whether the establishment has a product database set.
    bool Configurado() const;
    // The establishment's product database, opened on first use and checked for the product's tables.
    // Raises ENError in the user's words when it is not set, cannot be reached or lacks a table or column.
    fw::Conexao& Conn();

    // The product's tables this system reads and writes, with the columns it uses (the stand-in schema of
    // the tests and of the demonstration).
    static std::vector<fw::TabelaDef> EsquemaLumo();

private:
    std::string UrlConfigurada(std::string& chaveUsada) const;
    void ConferirEsquema(fw::Conexao& con) const;
    std::string Descricao() const;

    int empresa_ = 0;
    int estab_ = 0;
    std::string inscricao_;
    std::unique_ptr<fw::Conexao> con_;
};

} // namespace vorn
