#pragma once
// The demonstration chart of accounts: the office's standard chart, which the client companies follow,
// laid out with the mask "9.9.9.99.999" in nine groups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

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

} // namespace fw::demo
