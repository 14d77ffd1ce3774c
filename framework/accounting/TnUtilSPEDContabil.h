#pragma once
// The SPED accounting-book options of the companies (OPCAOSPEDCTB): from an option date on, a company keeps
// its books for the SPED ECD. Readers set the company and the reference date and ask. Each company's option
// dates are read once per session and kept until LimparChave, or until a screen of any session changes the
// company's options (NotificarAlteracao); a company without options keeps no books.

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/base/Data.h"

namespace fw {

class Conexao;
class Sessao;

class TnUtilSPEDContabil {
public:
    // The connection is not owned.
    explicit TnUtilSPEDContabil(Conexao& con);
    // The session's connection; so the session keeps one as its service.
    explicit TnUtilSPEDContabil(Sessao& sessao);

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }
    void SetDataFinal(Data data) { dataFinal_ = data; }
    Data GetDataFinal() const { return dataFinal_; }

    // Whether the company has an option dated on or before the reference date.
    bool GetEhOpSPEDCtb();
    // Since when the company keeps SPED books as of the reference date: its first option date on or before
    // it; a null date when it has none.
    Data GetDataOpcao();

    // Makes the next question read every company again.
    void LimparChave() { datas_.Limpar(); }
    void LimparChave(int empresa) { datas_.Limpar(empresa); }

    // Tells every session that the company's options changed; their next question reads the table.
    static void NotificarAlteracao(int empresa);

private:
    Conexao& con_;
    int empresa_ = 0;
    Data dataFinal_;
    DatasOpcaoEmpresa datas_;
};

// The current session's SPED options.
TnUtilSPEDContabil& ControleSPEDContabil();
TnUtilSPEDContabil& ControleSPEDContabil(Sessao& sessao);

} // namespace fw
