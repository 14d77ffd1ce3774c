#pragma once
// Activity lines of an entry side (LCTOATIVDIFERENC): finds the distribution of the company chart that
// applies to the side's account (its own, else the nearest synthetic ancestor's), and generates, deletes
// and re-dates the lines in the caller's transaction. The company's distribution is cached per session.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// The entry side being detailed.
struct TInfoLctoCtb {
    int CodigoEmpresa = 0;
    std::int64_t ChaveLctoCtb = 0;
    fw::Data DataLctoCtb;
    std::int64_t ContaCtb = 0;
    std::string ClassifConta;
    int NaturezaLctoCtb = 1; // 1 debit, -1 credit
    fw::Decimal ValorLcto;
};

// One activity of an account's distribution.
struct DistribuicaoAtividade {
    std::int64_t ContaCtb = 0;
    int TipoConta = 0;
    std::string ClassifConta;
    std::int64_t CodigoAtivDif = 0;
    fw::Decimal Percentual;
    fw::Data DataInicial;
    // None while the activity has no end.
    std::optional<fw::Data> DataFinal;

    // Whether the activity is in force on the date.
    bool VigenteEm(fw::Data data) const;
};

class TServicoAtividade {
public:
    // Whether a distribution applies to the side; GetAtividades then answers its rows.
    static bool ProcurarClassif(fw::Sessao& sessao, const TInfoLctoCtb& info);
    // The rows the last ProcurarClassif found.
    static std::vector<DistribuicaoAtividade> GetAtividades(fw::Sessao& sessao);

    // Lines of value x percentage (rounded to cents, no remainder placed) for each activity in force on the
    // entry date. Callers delete the automatic lines first.
    static void GerarLancamentosAutomaticos(fw::Sessao& sessao, const TInfoLctoCtb& info);
    // The side's lines of the distributed activities, typed ones too.
    static void ExcluirLancamentosAutomaticos(fw::Sessao& sessao, const TInfoLctoCtb& info);
    // Every line of the side.
    static void ExcluirLancamentos(fw::Sessao& sessao, const TInfoLctoCtb& info);
    // The entry's new date on the lines of both sides.
    static void AlterarDataLcto(fw::Sessao& sessao, const TInfoLctoCtb& info);
    // Forgets the cached distribution (after the distribution or the activities change).
    static void LimparDados(fw::Sessao& sessao);
};

} // namespace vorn
