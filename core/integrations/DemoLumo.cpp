// The demonstration's small-business product: a stand-in product database (a SQLite file in the data
// folder, named in vorn.ini when the installation names none) with a month of cash movements of company 2
// (the one that keeps its persons in the standard person group), some of them of persons the suite does not
// know yet; and staging tables of an outside accounting system holding company 2's histories, chart and a
// month of entries.

#include "core/integrations/FendoDPIntegracaoOlvarnCTB_U.h"
#include "core/integrations/TnGerenteLumo.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/TnConfig.h"

#include <fmt/format.h>

#include <fstream>

namespace vorn {
namespace {

using fw::Variant;

constexpr int kEmpresaDemoLumo = 2;

// Zero in an account means that none was found; LerContasDemoLumo never hands out a value with
// either account at zero.
struct ContasDemoLumo {
    std::int64_t caixa = 0;
    std::int64_t receita = 0;
    fw::Data inicio;
};

// The company's first cash account and first revenue account, and the first day of its fiscal year.
std::optional<ContasDemoLumo> LerContasDemoLumo(fw::Conexao& con) {
    const auto cfg = con.ExecuteQuery("SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :e",
                                      {Variant(kEmpresaDemoLumo)});
    // Takes the lowest classification among the accounts of type 2 that begin with the prefix, or
    // 0 when there is none. The match is on text, so the dots in "1.1.1%" count as ordinary
    // characters.
    const auto conta = [&](const char* prefixo) {
        const auto rs =
            con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 "
                             "AND CLASSIFCONTA LIKE :p ORDER BY CLASSIFCONTA {LIMIT(1)}",
                             {Variant(kEmpresaDemoLumo), Variant(prefixo)});
        return rs->RecordCount() == 0 ? std::int64_t{0} : rs->Valor(0, 0).AsInt64();
    };
    // The date must be known to be present before AsData reads it in the next statement.
    if (cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull()) return std::nullopt;
    ContasDemoLumo r{.caixa = conta("1.1.1%"), .receita = conta("3%"), .inicio = cfg->Valor(0, 0).AsData()};
    if (r.caixa == 0 || r.receita == 0) return std::nullopt;
    return r;
}

// Rebuilds the product database from nothing: the schema is ensured first so that the deletes find
// their tables, and the deletes and inserts share one transaction, so a repeated run ends with the
// same rows and not with duplicates.
void PreencherBancoDemoLumo(fw::Conexao& con, fw::Conexao& lumo, const ContasDemoLumo& contas) {
    fw::GarantirEsquema(lumo, TnGerenteLumo::EsquemaLumo());
    fw::Transacao transacao(lumo);
    for (const auto* tabela :
         {"TBL_FINANCEIRO_TRANSACAO_CAIXA", "TBL_EMPRESAS", "PESSOA", "TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA"})
        lumo.ExecuteDirect(fmt::format("DELETE FROM {}", tabela));
    // Ties the product's own company 1 to company 2 and establishment 1 of the suite. The
    // movements below carry the product's number, 1, and reach the suite's company through this
    // row.
    lumo.ExecuteDirect("INSERT INTO TBL_EMPRESAS (CD_EMPRESA, CD_EMPRESA_INTEGRACAO_CONTABIL, "
                       "CD_FILIAL_INTEGRACAO_CONTABIL) VALUES (1, :e, 1)",
                       {Variant(kEmpresaDemoLumo)});
    const auto plano = con.ExecuteQuery("SELECT CONTACTB, DESCRCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE "
                                        "CODIGOEMPRESA = :e",
                                        {Variant(kEmpresaDemoLumo)});
    // The chart is copied from the suite with the same account numbers, so the accounts put in the
    // movements also exist in the product's own table.
    for (std::size_t i = 0; i < plano->RecordCount(); ++i)
        lumo.ExecuteDirect(
            "INSERT INTO TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA (CD_CONTA, DS_CONTA, DS_CLASSIFICACAO, "
            "CD_MODALIDADE_CONTA) VALUES (:c, :d, :cl, 0)",
            {plano->Valor(i, 0), plano->Valor(i, 1), plano->Valor(i, 2)});
    // The registration numbers of these two persons are the ones the movements repeat in
    // NR_CPFCNPJ; changing one here means changing it in the loop too.
    lumo.ExecuteDirect(
        "INSERT INTO PESSOA (NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, LOGRADPESSOA, ENDERECOPESSOA, "
        "NUMENDERPESSOA, BAIRROENDERPESSOA, SIGLAESTADO, IBGE, CEPENDERPESSOA, DDDFONE, NUMEROFONE, "
        "EMAIL) VALUES ('Padaria Pão Dourado Ltda', 2, '45723174000110', 'Rua', 'das Flores', '120', "
        "'Centro', 'SP', 3550308, '01010000', '11', '32145678', 'contato@paodourado.com.br')");
    lumo.ExecuteDirect(
        "INSERT INTO PESSOA (NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO, CEPENDERPESSOA) VALUES "
        "('Ana Beatriz Moreira', 1, '39053344705', 'SP', '')");
    const auto caixa = contas.caixa;
    const auto outra = contas.receita;
    const fw::Data mes(contas.inicio.Ano(), contas.inicio.Mes(), 1);
    // Stopping at 28 keeps each date inside the month, even in February, so no length check is
    // needed.
    for (int dia = 1; dia <= 28; ++dia) {
        const int numero = dia;
        // Days 3, 10, 17 and 24 belong to the customer and days 5, 12, 19 and 26 to the supplier;
        // the other 20 movements carry a null registration number.
        const bool cliente = dia % 7 == 3, fornecedor = dia % 7 == 5;
        const auto inscricao = cliente      ? Variant("45723174000110")
                               : fornecedor ? Variant("39053344705")
                                            : Variant();
        // Day 3 is odd, so it gets type 1 and the cash account; its value is 80 + 3 * 13 = 119
        // with the day as cents, 119.03, and only CD_LANCAMENTO_CR is filled, with 3. Day 12 is
        // even, so it gets type -1 and the revenue account, 236.12, and only CD_LANCAMENTO_CP,
        // with 12.
        lumo.ExecuteDirect(
            "INSERT INTO TBL_FINANCEIRO_TRANSACAO_CAIXA (CD_CAIXA, CD_EMPRESA, DT_CAIXA, NR_TIPO_MOVIMENTO, "
            "CD_CONTA_CTB, CD_HISTORICO, DS_HISTORICO, VL_LANCAMENTO, CD_TRANSACAO, NR_CPFCNPJ, "
            "CD_LANCAMENTO_CR, "
            "CD_LANCAMENTO_CP, X_REGISTRO_EXCLUIDO) VALUES (:n, 1, :d, :t, :c, 1, :ds, :v, :tr, :i, :cr, "
            ":cp, "
            "0)",
            {numero, fw::Data::FromSerial(mes.Serial() + dia - 1), dia % 2 == 1 ? 1 : -1,
             dia % 2 == 1 ? caixa : outra,
             cliente      ? "Recebimento de cliente"
             : fornecedor ? "Pagamento a fornecedor"
                          : "Movimento do caixa",
             fw::Decimal::Parse(fmt::format("{}.{:02d}", 80 + dia * 13, dia)), numero, inscricao,
             cliente ? Variant(numero) : Variant(), fornecedor ? Variant(numero) : Variant()});
    }
    transacao.Confirmar();
}

// Works on the suite's own connection, unlike the product database. One table list drives both the
// creation and the emptying, so a staging table added to it is covered by both.
void PreencherStagingDemoLumo(fw::Conexao& con, const ContasDemoLumo& contas) {
    fw::GarantirEsquema(con, TFendoDPIntegracaoOlvarnCTB::TabelasStaging());
    for (const auto& t : TFendoDPIntegracaoOlvarnCTB::TabelasStaging())
        con.ExecuteDirect("DELETE FROM " + t.nome);
    // Code 990 is the history that each staged entry below refers to.
    con.ExecuteDirect(
        "INSERT INTO RES_CON_SPED_HISTPADRAO (CODIGOHISTCTB, DESCRHISTCTB) VALUES (990, 'Histórico "
        "migrado do sistema anterior')");
    // Copies the whole chart of the company, which includes the two accounts used by the entries,
    // since they were read from the same table.
    con.ExecuteDirect(
        "INSERT INTO RES_CON_SPED_PLANOCONTAS (VERSAO_PLAN_CTA, CODIGOEMPRESA, CONTACTB, TIPOCONTA, "
        "CLASSIFCONTA, DESCRCONTA, NATURSALDO) SELECT 1, CODIGOEMPRESA, CONTACTB, TIPOCONTA, "
        "CLASSIFCONTA, DESCRCONTA, NATURSALDO FROM PLANOESPEC WHERE CODIGOEMPRESA = :e",
        {Variant(kEmpresaDemoLumo)});
    const fw::Data mes(contas.inicio.Ano(), contas.inicio.Mes(), 1);
    // Each entry debits cash and credits revenue. The first has key 900001, day 1 and 150.00; the
    // last, with i = 19, has key 900020, day 20 and 150 + 19 * 25 = 625.00. Twenty days fit in any
    // month.
    for (int i = 0; i < 20; ++i)
        con.ExecuteDirect(
            "INSERT INTO RES_CON_SPED_LANCAMENTOS (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
            "DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES "
            "(:e, :k, 1, :d, :db, :cr, 990, :c, :v)",
            {kEmpresaDemoLumo, 900001 + i, fw::Data::FromSerial(mes.Serial() + i), contas.caixa,
             contas.receita, fmt::format("Lançamento migrado {}", i + 1),
             fw::Decimal::Parse(fmt::format("{}.00", 150 + i * 25))});
}

// Without both accounts and a fiscal year start it writes nothing at all, neither the file nor the
// setting nor the staging rows.
void PreencherDemoLumo(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const auto contas = LerContasDemoLumo(con);
    if (!contas) return;
    // Absolute: the setting must name the file whatever folder the program later starts in.
    const auto arquivo = std::filesystem::absolute(opcoes.pastaDados / "Lumo_Demo.db").lexically_normal();
    {
        // The block ends the connection's life once the database is filled, before the setting
        // that names the file is written.
        auto lumo = fw::Conexao::Abrir("sqlite:" + arquivo.string());
        PreencherBancoDemoLumo(con, *lumo, *contas);
    }
    // The installation's own product database wins; otherwise the stand-in is named.
    const auto ini = opcoes.pastaDados / "vorn.ini";
    // A blank value counts as none. The section is appended so that the rest of the file stays as
    // it was, and the leading line break keeps its heading off an unfinished last line. A later
    // run finds the value filled in and adds nothing.
    if (fw::Trim(fw::TnConfig(ini).LerString("Lumo", "Banco")).empty()) {
        std::ofstream f(ini, std::ios::app);
        f << "\n[Lumo]\nBanco=sqlite:" << arquivo.string() << "\n";
    }
    saida << "  " << arquivo.filename().string() << ": 28 movimentos de caixa da empresa 2 (Lumo)\n";
    PreencherStagingDemoLumo(con, *contas);
    saida << "  RES_CON_SPED_*: plano, históricos e 20 lançamentos da empresa 2\n";
}

} // namespace

// Registers the function during static initialisation, which is how it becomes known outside this
// file's unnamed namespace.
static const fw::RegistrarDemo demoLumo{"Banco do Lumo e tabelas de migração", 920, &PreencherDemoLumo};

} // namespace vorn
