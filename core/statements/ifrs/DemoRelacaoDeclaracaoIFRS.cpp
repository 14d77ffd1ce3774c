// Demonstration data: each IFRS company's first fiscal entries related, in date order, to its first
// corporate ones; and each other company's declaration of adoption of NBC TG 1002 for January of the current
// year, its body a rich text with the company's placeholders. What a company already has is kept.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn::demo {
namespace {

using fw::Variant;

// Upper limit for each company and entry type, and so for the pairs written for a company.
constexpr std::size_t kRelacoesDemoIFRS = 20;

// The key follows the date in the ordering so that entries of the same day keep a fixed order;
// without it the pairs could differ from one run to the next.
std::vector<Variant> ChavesDemoIFRS(fw::Conexao& con, int empresa, const char* tipo) {
    const auto rs = fw::ExecutarSQL(con,
                                    "select CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = :pEmpresa and "
                                    "TIPOLANCAMENTO = :pTipo order by DATALCTOCTB, CHAVELCTOCTB",
                                    {empresa, tipo});
    std::vector<Variant> chaves;
    for (const auto& l : rs->Linhas()) {
        if (chaves.size() == kRelacoesDemoIFRS) break;
        chaves.push_back(l[0]);
    }
    return chaves;
}

// A single existing relation makes the company be skipped whole, so a partly related company is
// not topped up. Returns the number of pairs written, which the caller adds up for its message.
int RelacionarDemoIFRS(fw::Conexao& con, int empresa) {
    if (fw::ExecutarSQL(con, "select 1 from RELACLCTOCTBIFRS where CODIGOEMPRESA = :pEmpresa", {empresa})
            ->RecordCount() > 0)
        return 0;
    const auto fiscais = ChavesDemoIFRS(con, empresa, "LF");
    const auto societarios = ChavesDemoIFRS(con, empresa, "LS");
    // The shorter list decides: 20 fiscal and 12 corporate entries give 12 pairs, and a company
    // lacking either kind gets none and returns 0.
    const auto pares = std::min(fiscais.size(), societarios.size());
    for (std::size_t i = 0; i < pares; ++i)
        fw::ExecutarSQLDireto(
            con,
            "insert into RELACLCTOCTBIFRS (CODIGOEMPRESA, CHAVELCTOCTBFIS, CHAVELCTOCTBSOC) "
            "values (:pEmpresa, :pFiscal, :pSocietario)",
            {empresa, fiscais[i], societarios[i]});
    return static_cast<int>(pares);
}

// The text is RTF, so accents are written as hexadecimal escapes: \'e7\'f5 stands for "çõ" in
// "demonstrações". The @var marks are stored as they are, not replaced here.
std::string CorpoDemoDeclaracao() {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A @var(ctbEMP;3), inscrita no CNPJ "
           "@var(ctbEMP;26), declara que elabora suas demonstra\\'e7\\'f5es cont\\'e1beis do exerc\\'edcio "
           "de "
           "@var(ctbEMP;43) a @var(ctbEMP;44) de acordo com a NBC TG 1002 - Contabilidade para "
           "Microentidades.\\par}";
}

// The check covers the company and the date together, so a declaration for another month does not
// stop this one, and running the demonstration again in a later year adds that year's January.
// With none on that date, the fixed sequence 1 is free.
int DeclararDemoNBCTG1002(fw::Conexao& con, int empresa, const fw::Data& periodo) {
    if (fw::ExecutarSQL(con,
                        "select 1 from DECLARACAONBCTG1002 where CODIGOEMPRESA = :pEmpresa and "
                        "DATADECLARACAO = :pPeriodo",
                        {empresa, periodo})
            ->RecordCount() > 0)
        return 0;
    fw::ExecutarSQLDireto(con,
                          "insert into DECLARACAONBCTG1002 (CODIGOEMPRESA, DATADECLARACAO, SEQDECLARACAO, "
                          "DESCRDECLARACAO, DETALHEDECLARACAO) values (:pEmpresa, :pPeriodo, 1, :pDescr, "
                          ":pCorpo)",
                          {empresa, periodo, "Declaração de adoção", CorpoDemoDeclaracao()});
    return 1;
}

void PreencherDemoRelacaoDeclaracaoIFRS(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const fw::Data janeiro(fw::Data::Hoje().Ano(), 1, 1);
    // One transaction spans all companies and is confirmed only after the loop, so an error in one
    // company leaves the relations and declarations of the others unconfirmed too.
    fw::Transacao transacao(con);
    // Testing with exists instead of a join keeps one row per company, even if it has several IFRS
    // option rows; a join would visit such a company more than once.
    const auto empresas = fw::ExecutarSQL(
        con, "select C.CODIGOEMPRESA, case when exists (select 1 from OPCAOIFRS O where O.CODIGOEMPRESA = "
             "C.CODIGOEMPRESA) then 1 else 0 end from CFGEMPRESACTB C order by C.CODIGOEMPRESA");
    int relacoes = 0, declaracoes = 0;
    for (const auto& e : empresas->Linhas()) {
        if (e[1].AsInt() == 1)
            relacoes += RelacionarDemoIFRS(con, e[0].AsInt());
        else
            declaracoes += DeclararDemoNBCTG1002(con, e[0].AsInt(), janeiro);
    }
    transacao.Confirmar();
    // Written after the confirmation, and it counts only what this run added: a second run in the
    // same year reports zero for the companies already filled.
    saida << fmt::format("  {} lançamentos fiscais relacionados aos societários e {} declarações de adoção "
                         "da NBC TG 1002\n",
                         relacoes, declaracoes);
}

} // namespace

// After the entries of the year and the IFRS option.
static const fw::RegistrarDemo demoRelacaoDeclaracaoIFRS{"Relação fiscal/societária e declarações", 236,
                                                         &PreencherDemoRelacaoDeclaracaoIFRS};

} // namespace vorn::demo
