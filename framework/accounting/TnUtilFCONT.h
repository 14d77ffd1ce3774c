#pragma once
// The FCONT options of the companies (OPCAOFCONT): at most one per company and calendar year. Readers set
// the company and look an option up for a date; the answer is the option of that date's year. Each
// company's option dates are read once per session and kept until LimparOlds, or until a screen of any
// session changes the company's options (NotificarAlteracao); a company without options has none.

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/base/Data.h"

namespace fw {

class Conexao;
class Sessao;

class TnUtilFCONT {
public:
    // The connection is not owned.
    explicit TnUtilFCONT(Conexao& con);
    // The session's connection; so the session keeps one as its service.
    explicit TnUtilFCONT(Sessao& sessao);

    // Another company forgets the option found.
    void SetCodigoEmpresa(int empresa);
    int GetCodigoEmpresa() const { return empresa_; }

    // Finds the company's option of the date's year; answers whether there is one.
    bool ProcurarOpcao(Data data);
    // The date of the option found by the last lookup; a null date when none was found.
    Data GetDataOpcao() const { return opcao_; }

    // Makes the next lookup read every company again and forgets the option found.
    void LimparOlds();

    // Tells every session that the company's options changed; their next lookup reads the table.
    static void NotificarAlteracao(int empresa);

private:
    Conexao& con_;
    int empresa_ = 0;
    Data opcao_;
    DatasOpcaoEmpresa datas_;
};

// The current session's FCONT options.
TnUtilFCONT& UtilFCONT();
TnUtilFCONT& UtilFCONT(Sessao& sessao);

} // namespace fw
