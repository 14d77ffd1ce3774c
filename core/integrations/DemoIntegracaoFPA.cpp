// The demonstration's integration file: a payroll month of two companies in the multi-company format, in
// the data folder; the second company has a day whose debits and credits differ, so its batch is cancelled.
// Also the Logix ERP's pair of files (entry lines and their history) for the first company.

#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <optional>

namespace vorn {
namespace {

struct EmpresaDemoIntegracaoFPA {
    std::string cnpj;
    std::int64_t debito = 0;
    std::int64_t credito = 0;
    fw::Data dia;
};

// The company's first establishment and two analytic accounts, with a day inside its fiscal year.
std::optional<EmpresaDemoIntegracaoFPA> LerEmpresaDemoIntegracaoFPA(fw::Conexao& con, int empresa) {
    const auto estab = fw::ExecutarSQL(
        con, "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = 1", {empresa});
    const auto cfg = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
    const auto contas =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND TIPOCONTA = 2 "
                        "ORDER BY CONTACTB {LIMIT(2)}",
                        {empresa});
    if (estab->RecordCount() == 0 || cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull() ||
        contas->RecordCount() < 2)
        return std::nullopt;
    const auto inicio = cfg->Valor(0, 0).AsData();
    return EmpresaDemoIntegracaoFPA{estab->Valor(0, 0).AsString(), contas->Valor(0, 0).AsInt64(),
                                    contas->Valor(1, 0).AsInt64(), fw::Data(inicio.Ano(), inicio.Mes(), 28)};
}

void PreencherDemoIntegracaoFPA(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const auto a = LerEmpresaDemoIntegracaoFPA(con, 1);
    const auto b = LerEmpresaDemoIntegracaoFPA(con, 2);
    if (!a || !b) return;
    auto data = [](const fw::Data& d) {
        return fmt::format("{:02d}/{:02d}/{:04d}", d.Dia(), d.Mes(), d.Ano());
    };
    std::string texto;
    texto += fmt::format("{},1,{},{},{},3500.00,1,Salários do mês\r\n", a->cnpj, data(a->dia), a->debito,
                         a->credito);
    texto += fmt::format("{},1,{},{},0,420.00,1,INSS do mês\r\n", a->cnpj, data(a->dia), a->debito);
    texto += fmt::format("{},1,{},0,{},420.00,1,INSS a recolher\r\n", a->cnpj, data(a->dia), a->credito);
    texto += fmt::format("{},1,{},{},{},8200.00,1,Salários do mês\r\n", b->cnpj, data(b->dia), b->debito,
                         b->credito);
    texto += fmt::format("{},1,{},{},0,950.00,1,FGTS do mês\r\n", b->cnpj, data(b->dia), b->debito);
    texto += fmt::format("{},1,{},0,{},905.00,1,FGTS a recolher\r\n", b->cnpj, data(b->dia), b->credito);
    const auto arquivo = opcoes.pastaDados / "Integracao_Folha_Demo.fpa";
    fw::GravarConteudoEmArquivo(arquivo, fw::Utf8ParaCp1252(texto));
    saida << "  " << arquivo.filename().string() << ": 6 linhas de 2 empresas\n";
    // The Logix pair of company 1: a debit and a credit line of one entry, its history in two lines.
    const auto dataLogix = fmt::format("{:02d}{:02d}{:04d}", a->dia.Dia(), a->dia.Mes(), a->dia.Ano());
    std::string lancamentos, historicos;
    for (const auto& [conta, tipo] : {std::pair{a->debito, 'D'}, std::pair{a->credito, 'C'}})
        lancamentos += fmt::format("1|CON|{}|1|10|1|{}|{}|1250.00|0|1|{}|N|0|N|ADMIN|1|0|0|0|0\r\n",
                                   a->dia.Ano() * 100 + a->dia.Mes(), conta, dataLogix, tipo);
    for (const auto& [seq, historico] : {std::pair{1, "Provisão de férias"}, std::pair{2, "do mês"}})
        historicos +=
            fmt::format("1|CON|{}|1|10|1|{}|{}\r\n", a->dia.Ano() * 100 + a->dia.Mes(), seq, historico);
    fw::GravarConteudoEmArquivo(opcoes.pastaDados / "Logix_Lancamentos_Demo.txt",
                                fw::Utf8ParaCp1252(lancamentos));
    fw::GravarConteudoEmArquivo(opcoes.pastaDados / "Logix_Historicos_Demo.txt",
                                fw::Utf8ParaCp1252(historicos));
    saida << "  Logix_Lancamentos_Demo.txt e Logix_Historicos_Demo.txt: 1 lançamento\n";
}

} // namespace

static const fw::RegistrarDemo demoIntegracaoFPA{"Arquivo de integração da folha", 910,
                                                 &PreencherDemoIntegracaoFPA};

} // namespace vorn
