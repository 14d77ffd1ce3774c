// The demonstration's newcomer: a company whose books arrive from its former office as an ECD file, with
// no chart of its own yet, for the ECD import wizard to build its chart from the file.

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "framework/base/Arquivos.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::ecd {
namespace {

constexpr int kEmpresaDemoImportacaoECDWizard = 12;
// Digits only, as handed to the file generator. The ESTAB insert below repeats the same number
// with its punctuation, so the two must change together.
constexpr const char* kCnpjDemoImportacaoECDWizard = "11444777000161";

void PreencherDemoImportacaoECDWizard(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const int e = kEmpresaDemoImportacaoECDWizard;
    // The company's own row marks the work as done: when company 12 exists, nothing is inserted
    // and the file is not written again.
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})->IsEmpty()) return;
    const auto nome = std::string("Novo Rumo Comércio de Alimentos Ltda");
    {
        // The company, its establishment and its accounting settings are confirmed together, and
        // the block closes the transaction before the file is generated.
        fw::Transacao transacao(con);
        fw::ExecutarSQLDireto(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                              {e, nome});
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
            "(:e, 1, 'Matriz', '11.444.777/0001-61')",
            {e});
        // The fiscal year set here, January 1 to December 31, 2024, is also the period given to
        // the file below. Change both together, since the import refuses a file of another year
        // than the company's.
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILLOTE, INFORMAORIGEMLCTOCTB, "
            "UTILCENTROCUSTO, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, '0', '0', '0', :i, :f)",
            {e, fw::Data(2024, 1, 1), fw::Data(2024, 12, 31)});
        transacao.Confirmar();
    }
    // Without a data folder in the options, the file goes to the application's own.
    const auto pasta = opcoes.pastaDados.empty() ? fw::PegarPastaDados() : opcoes.pastaDados;
    const auto arquivo = pasta / "ECD_Novo_Rumo_2024.txt";
    // Zero cost centres agrees with UTILCENTROCUSTO '0' above.
    const auto resumo = EscreverArquivoECD(arquivo, {.cnpj = kCnpjDemoImportacaoECDWizard,
                                                     .nome = nome,
                                                     .inicio = fw::Data(2024, 1, 1),
                                                     .fim = fw::Data(2024, 12, 31),
                                                     .contas = 16,
                                                     .centrosCusto = 0,
                                                     .linhasI250 = 300,
                                                     .semente = 12});
    saida << fmt::format("  empresa {} sem plano de contas, para o assistente de importação da ECD: {} ({} "
                         "lançamentos)\n",
                         e, arquivo.filename().string(), resumo.transacoes);
}

} // namespace

// Constructing this static object at program start registers the function, which nothing here
// calls directly.
static const fw::RegistrarDemo demoImportacaoECDWizard{"Empresa para o assistente de importação da ECD", 910,
                                                       &PreencherDemoImportacaoECDWizard};

} // namespace vorn::ecd
