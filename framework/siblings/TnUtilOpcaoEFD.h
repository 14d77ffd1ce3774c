#pragma once
// The fiscal module's answers the EFD-Contribuições integrations rely on: whether a company has the option
// at a date, its regime of apportionment, and whether an establishment's assessment has closed a month.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"

#include <optional>

namespace fw {

// The assessment kind of PIS/COFINS (EFD-Contribuições).
constexpr int kApuracaoEFDContribuicoes = 76;

class TnUtilOpcaoEFD {
public:
    explicit TnUtilOpcaoEFD(Conexao& con) : con_(con) {}

    void LimparChave();
    void SetCodigoEmpresa(int empresa);
    void SetData(Data data);

    // The option row in force at the date (read once per key).
    bool GetEhOptanteEFD();
    // Its regime; 0 without an option.
    int GetRegimeApuracao();

private:
    struct Opcao {
        bool optante = false;
        int regime = 0;
    };
    const Opcao& Carregar();

    Conexao& con_;
    int empresa_ = 0;
    Data data_;
    std::optional<Opcao> opcao_;
};

// Whether the assessment of `tipo` has closed any month from that of `inicio` to that of `fim`.
bool ExisteApuracaoPeriodo(Conexao& con, int empresa, int estab, int tipo, Data inicio, Data fim);

} // namespace fw
