// The demonstration's ECD file: the books of the retailer (company 4) for its fiscal year, as its former
// office delivered them, in the data folder, for the ECD import and previous-chart screens (which refuse a
// file of another year than the company's).

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace vorn::ecd {
namespace {

constexpr int kEmpresaDemoECD = 4;

void PreencherDemoArquivoECD(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const auto estab =
        fw::ExecutarSQL(con,
                        "SELECT INSCRFEDERAL, NOMEESTABCOMPLETO FROM ESTAB WHERE CODIGOEMPRESA = "
                        ":pEmpresa AND CODIGOESTAB = 1",
                        {fw::Variant(kEmpresaDemoECD)});
    if (estab->RecordCount() == 0) return;
    auto cnpj = estab->Valor(0, 0).AsString();
    std::erase_if(cnpj, [](unsigned char c) { return !std::isdigit(c); });
    // The company's fiscal year; without one, the calendar year the demonstration's companies are given.
    const auto exercicio = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
        {fw::Variant(kEmpresaDemoECD)});
    const bool temExercicio =
        exercicio->RecordCount() > 0 && !exercicio->Valor(0, 0).IsNull() && !exercicio->Valor(0, 1).IsNull();
    const int ano = fw::Data::Hoje().Ano();
    const auto inicio = temExercicio ? exercicio->Valor(0, 0).AsData() : fw::Data(ano, 1, 1);
    const auto fim = temExercicio ? exercicio->Valor(0, 1).AsData() : fw::Data(ano, 12, 31);
    const auto arquivo = opcoes.pastaDados / fmt::format("ECD_Bento_Araujo_{}.txt", inicio.Ano());
    const auto resumo = EscreverArquivoECD(arquivo, {.cnpj = cnpj,
                                                     .nome = estab->Valor(0, 1).AsString(),
                                                     .inicio = inicio,
                                                     .fim = fim,
                                                     .contas = 32,
                                                     .centrosCusto = 4,
                                                     .linhasI250 = 900,
                                                     .semente = static_cast<std::uint64_t>(inicio.Ano())});
    saida << "  " << arquivo.filename().string() << ": " << resumo.transacoes << " lançamentos\n";
}

} // namespace

static const fw::RegistrarDemo demoArquivoECD{"Arquivo ECD", 900, &PreencherDemoArquivoECD};

} // namespace vorn::ecd
