// The demonstration's user process file: a monthly rent entry of company 1, in the installation's process
// folder, so that the main menu shows it under the automatic entries and runs it. A file already there is
// left as it is.

#include "framework/base/Arquivos.h"
#include "framework/base/IniFile.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace vorn {
namespace {

void PreencherDemoProcessoUsuario(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto pastaDados = fw::PegarPastaDados();
    const fw::IniFile ini(pastaDados / "Morvane.ini");
    const std::filesystem::path pasta =
        ini.LerString("PowerCaminhos", "Processos", (pastaDados / "Processos").string());
    const auto arquivo = pasta / "aluguel.ndl";
    std::error_code ec;
    if (std::filesystem::exists(arquivo, ec)) return;
    // Two analytic accounts of the company's chart and an active history.
    const auto contas = fw::ExecutarSQL(
        con,
        "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND TIPOCONTA = 2 ORDER BY CLASSIFCONTA");
    const auto historico = fw::ExecutarSQL(con, "SELECT MIN(CODIGOHISTCTB) FROM HISTORICOCTB WHERE "
                                                "CODIGOHISTCTB > 0 AND (STATUS = 0 OR STATUS IS NULL)");
    if (contas->RecordCount() < 2 || historico->RecordCount() == 0 || historico->Valor(0, 0).IsNull()) return;
    const auto debito = contas->Valor(contas->RecordCount() - 1, 0).AsInt64();
    const auto credito = contas->Valor(0, 0).AsInt64();
    std::filesystem::create_directories(pasta, ec);
    std::ofstream(arquivo) << fmt::format(
        "; Aluguel do mês: um lançamento da empresa 1 com o valor e a data pedidos ao executar.\n"
        "[Acao]\nNome=actAluguelDemo\nCaption=Aluguel do mês\nOrdem=10\n\n"
        "[Parametros]\npValor=Valor do aluguel|Valor|2.500,00\npData=Data do pagamento|Data\n\n"
        "[Lancamento1]\nFilial=1\nData=pData\nHistorico={}\nComplemento=Aluguel do mês\nDebito={}\n"
        "Credito={}\nValor=pValor\n",
        historico->Valor(0, 0).AsInt64(), debito, credito);
    saida << "  arquivo de processo " << arquivo.string() << "\n";
}

const fw::RegistrarDemo demoProcessoUsuario{"Arquivo de processo do usuário", 210,
                                            &PreencherDemoProcessoUsuario};

} // namespace
} // namespace vorn
