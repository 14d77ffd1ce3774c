#pragma once
// The demonstration chart of accounts: the office's standard chart, which the client companies follow,
// laid out with the mask "9.9.9.99.999" in nine groups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/db/RotinasSQL.h"

namespace fw {
class Conexao;
class Sessao;
} // namespace fw

namespace fw::demo {

struct ContaDemo {
    std::int64_t conta = 0; // reduced code, 1.. in classification order
    int tipo = 1;           // 1 synthetic, 2 analytic
    std::string classificacao;
    std::string descricao;
    int natureza = 1; // 1 debit, -1 credit
};

inline constexpr int kPlanoPadraoDemo = 1;
inline constexpr const char* kMascaraDemo = "9.9.9.99.999";
// The client and supplier accounts the person group hands out: codes 100000.. and 200000..
inline constexpr std::int64_t kInicioClientesDemo = 100000;
inline constexpr std::int64_t kInicioFornecedoresDemo = 200000;
inline constexpr const char* kClassifClientesDemo = "1.1.2.01.001";
inline constexpr const char* kClassifFornecedoresDemo = "2.1.1.01.001";

// A few hundred accounts, titles before their subordinates.
const std::vector<ContaDemo>& ContasPlanoDemo();

// Group g (1..9): its nature and type (1 asset, 2 liability, 3 result).
int NaturezaGrupoDemo(int grupo);
int TipoGrupoDemo(int grupo);

// The lowest analytic account of the company's chart with that description; none when it has none. The demo
// fillers find the accounts they post to this way, as the chart gives each company its own codes.
std::optional<std::int64_t> ContaAnaliticaDemo(Conexao& con, int empresa, const std::string& descricao);

// Writes accounts into company charts through the company-chart module, in import mode as the imports do:
// the register's checks of a typed account hold (the classification as typed, against the group's mask and
// the chart's tree; the required fields), but not the questions a user is asked nor the check that a code in
// the standard chart's range comes from it, which imports skip too. Titles before their subordinates; an
// account the chart already has is left as it is. Answers how many were written; the caller holds the
// transaction.
std::size_t GravarContasDemo(Sessao& sessao, const std::vector<CamposValores>& contas);

// What copies a model company's accounts: those of the model that meet `condicao` (a condition on PLANOESPEC
// of the caller's code; its parameters, after the model's ":pModelo", bound in order from `valores`), under
// their code plus `deslocamento`, with `ajustesAnaliticas` replacing fields of the analytic accounts.
struct CopiaContasDemo {
    int empresa = 0;
    int modelo = 0;
    std::string condicao;
    Valores valores;
    std::int64_t deslocamento = 0;
    CamposValores ajustesAnaliticas;
};

// The accounts of the copy, as the fields to write them into the company, titles first.
std::vector<CamposValores> ContasDoModeloDemo(Conexao& con, const CopiaContasDemo& copia);

} // namespace fw::demo
