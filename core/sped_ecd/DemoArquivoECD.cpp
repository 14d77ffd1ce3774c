// The demonstration's ECD file: the 2024 books of the retailer (company 4) as its former office delivered
// them, in the data folder, for the ECD import screens.

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <algorithm>
#include <cctype>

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
    const auto arquivo = opcoes.pastaDados / "ECD_Bento_Araujo_2024.txt";
    const auto resumo = EscreverArquivoECD(arquivo, {.cnpj = cnpj,
                                                     .nome = estab->Valor(0, 1).AsString(),
                                                     .inicio = fw::Data(2024, 1, 1),
                                                     .fim = fw::Data(2024, 12, 31),
                                                     .contas = 32,
                                                     .centrosCusto = 4,
                                                     .linhasI250 = 900,
                                                     .semente = 2024});
    saida << "  " << arquivo.filename().string() << ": " << resumo.transacoes << " lançamentos\n";
}

} // namespace

static const fw::RegistrarDemo demoArquivoECD{"Arquivo ECD", 900, &PreencherDemoArquivoECD};

} // namespace vorn::ecd
