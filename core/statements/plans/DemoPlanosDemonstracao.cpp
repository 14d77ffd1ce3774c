// Demonstration data: a DRE, a DOAR, a direct cash-flow plan (with two formula lines) and a DVA, each with
// its lines and calculation items, set as the plans of the standard chart and of every company chart, with
// the analytic accounts of the demonstration chart related to their lines; the DRE's two revenue lines under
// one agglutination description, and IFRS values of two DRE lines for companies 1 and 4 in January.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vorn::demo {
namespace {

// `conta` is the line's key within its plan, the number that items and relations point at. In the
// data below, accounts feed only lines of tipo 1, items compose those of tipo 2 and 4, and tipo 3
// carries a formula.
struct LinhaDemoPlano {
    long long conta;
    const char* classificacao;
    const char* descricao;
    int tipo;
    int natureza;
    const char* ingles;
    // Formula lines only; "{}" stands for the reduced code of the goods-sales account.
    const char* formula = "";
};

// Line `conta` is worked out from line `calculo`. In the DRE, net revenue (30) takes gross revenue
// (10) with operacao 1 and the deductions (20) with operacao 2.
struct ItemDemoPlano {
    long long conta;
    long long calculo;
    int operacao;
};

// The accounts whose classification starts with `prefixo` feed line `linha`.
struct RelacaoDemoPlano {
    // Written without a closing dot, because RelacionarPlanoDemo adds ".%": "3.1" then matches
    // "3.1.1.01.001", but neither "3.10.1" nor "3.1" itself.
    const char* prefixo;
    long long linha;
};

// The items and relations name lines of their own plan only, so the same `conta` may appear in
// several plans. `tipo` is the statement kind, and it decides which columns of the chart tables
// receive the plan.
struct PlanoDemo {
    int codigo;
    int tipo;
    const char* descricao;
    std::vector<LinhaDemoPlano> linhas;
    std::vector<ItemDemoPlano> itens;
    std::vector<RelacaoDemoPlano> relacoes;
};

const std::vector<PlanoDemo>& PlanosDemo() {
    static const std::vector<PlanoDemo> planos{
        {1,
         fw::kDemonstDRE,
         "Demonstração do Resultado do Exercício",
         {{10, "1", "RECEITA OPERACIONAL BRUTA", 1, -1, "GROSS OPERATING REVENUE"},
          {20, "2", "(-) DEDUÇÕES DA RECEITA BRUTA", 1, 1, "(-) DEDUCTIONS FROM GROSS REVENUE"},
          {30, "3", "RECEITA OPERACIONAL LÍQUIDA", 2, -1, "NET OPERATING REVENUE"},
          {40, "4", "(-) CUSTOS DAS VENDAS E SERVIÇOS", 1, 1, "(-) COST OF SALES AND SERVICES"},
          {50, "5", "LUCRO BRUTO", 2, -1, "GROSS PROFIT"},
          {60, "6", "(-) DESPESAS OPERACIONAIS", 1, 1, "(-) OPERATING EXPENSES"},
          {70, "7", "RESULTADO LÍQUIDO DO EXERCÍCIO", 4, -1, "NET INCOME FOR THE YEAR"}},
         {{30, 10, 1}, {30, 20, 2}, {50, 30, 1}, {50, 40, 2}, {70, 50, 1}, {70, 60, 2}},
         {{"3.1", 10}, {"3.2", 20}, {"4", 40}, {"5", 60}, {"6", 60}}},
        {2,
         fw::kDemonstDOAR,
         "Demonstração das Origens e Aplicações de Recursos",
         {{10, "1", "ORIGENS DE RECURSOS", 1, -1, "SOURCES OF FUNDS"},
          {20, "2", "APLICAÇÕES DE RECURSOS", 1, 1, "USES OF FUNDS"},
          {30, "3", "VARIAÇÃO DO CAPITAL CIRCULANTE LÍQUIDO", 2, -1, "CHANGE IN NET WORKING CAPITAL"}},
         {{30, 10, 1}, {30, 20, 2}},
         {{"2", 10}, {"1", 20}}},
        {3,
         fw::kDemonstDFCD,
         "Demonstração dos Fluxos de Caixa - Método Direto",
         {{10, "1", "RECEBIMENTOS DE CLIENTES", 1, -1, "RECEIPTS FROM CUSTOMERS"},
          {20, "2", "PAGAMENTOS A FORNECEDORES E EMPREGADOS", 1, 1, "PAYMENTS TO SUPPLIERS AND EMPLOYEES"},
          {30, "3", "CAIXA LÍQUIDO DAS ATIVIDADES OPERACIONAIS", 2, -1, "NET CASH FROM OPERATING ACTIVITIES"},
          {40, "4", "VENDA DE MERCADORIAS - MÉDIA MENSAL", 3, -1, "SALES OF GOODS - MONTHLY AVERAGE",
           "SALDOATUAL({}) / 12"},
          {50, "5", "VENDA DE MERCADORIAS - MOVIMENTO DO PERÍODO", 3, -1,
           "SALES OF GOODS - MOVEMENT OF THE PERIOD", "CREDITO({0})-DEBITO({0})"}},
         {{30, 10, 1}, {30, 20, 2}},
         {{"3", 10}, {"4", 20}, {"5", 20}}},
        {4,
         fw::kDemonstDVA,
         "Demonstração do Valor Adicionado",
         {{10, "1", "RECEITAS", 1, -1, "REVENUES"},
          {20, "2", "INSUMOS ADQUIRIDOS DE TERCEIROS", 1, 1, "INPUTS ACQUIRED FROM THIRD PARTIES"},
          {30, "3", "VALOR ADICIONADO BRUTO", 2, -1, "GROSS VALUE ADDED"}},
         {{30, 10, 1}, {30, 20, 2}},
         {{"3.1", 10}, {"4", 20}}},
    };
    return planos;
}

// The goods-sales account of the demonstration chart.
fw::Variant FormulaDemoPlano(const char* formula) {
    // A line without a formula gets a null rather than an empty text.
    if (!*formula) return {};
    const auto& contas = fw::demo::ContasPlanoDemo();
    // Searched by classification, so the formula follows whatever reduced code the chart gives
    // this account.
    const auto venda = std::find_if(contas.begin(), contas.end(),
                                    [](const auto& c) { return c.classificacao == "3.1.1.01.001"; });
    // The pattern comes from the data, not from a literal, hence fmt::runtime. With a reduced code
    // of 310, "CREDITO({0})-DEBITO({0})" becomes "CREDITO(310)-DEBITO(310)"; the index lets one
    // argument fill both places. If the chart lacks the account, 0 is written.
    return fw::Variant(fmt::format(fmt::runtime(formula), venda == contas.end() ? 0 : venda->conta));
}

// The English descriptions go to the language the languages demonstration gives English.
constexpr int kInglesDemoPlano = 2;

// Writes the header first, then the lines with their English texts, then the items, so that the
// rows a later one refers to are already there.
void GravarPlanoDemo(fw::Conexao& con, const PlanoDemo& p) {
    fw::Merge(con, "CFGDRE", {"CODIGODRE"},
              {{"CODIGODRE", p.codigo},
               {"DESCRDRE", p.descricao},
               {"MASCCLASSIFDRE", "99.99"},
               {"TIPODEMONSTRACAO", p.tipo}});
    for (const auto& l : p.linhas) {
        // CONTASPEDSUBTOTAL is "0" just for the lines that accounts feed (tipo 1); result and
        // formula lines get "1".
        fw::Merge(con, "DRE", {"CODIGODRE", "CONTADRE"},
                  {{"CODIGODRE", p.codigo},
                   {"CONTADRE", l.conta},
                   {"TIPOCLASSIFDRE", 1},
                   {"CLASSIFCONTADRE", l.classificacao},
                   {"DESCRCONTADRE", l.descricao},
                   {"TIPOCONTADRE", l.tipo},
                   {"FORMULACONTADRE", FormulaDemoPlano(l.formula)},
                   {"NATUREZACONTADRE", l.natureza},
                   {"TIPOSALDOCONTACTB", 2},
                   {"IMPRIMIRCONTADRE", 1},
                   {"CALCULARCONTADRE", 1},
                   {"IMPCONTADREREGIME", 1},
                   {"CONTASPEDSUBTOTAL", l.tipo == 1 ? "0" : "1"},
                   {"SALDOANTERIOR", "0"}});
        fw::Merge(con, "DREIDIOMA", {"CODIGODRE", "CONTADRE", "CODIGOIDIOMA"},
                  {{"CODIGODRE", p.codigo},
                   {"CONTADRE", l.conta},
                   {"CODIGOIDIOMA", kInglesDemoPlano},
                   {"DESCRCONTADRE", l.ingles}});
    }
    // A separate loop after all the lines, because an item names two of them: {70, 50, 1} refers
    // to both 70 and 50.
    for (const auto& i : p.itens)
        fw::Merge(con, "DREDETALHE", {"CODIGODRE", "CONTADRE", "CONTADRECALC"},
                  {{"CODIGODRE", p.codigo},
                   {"CONTADRE", i.conta},
                   {"CONTADRECALC", i.calculo},
                   {"OPERACAO", i.operacao}});
}

// The kind's columns are named by the statement class; every value is bound.
void RelacionarPlanoDemo(fw::Conexao& con, const PlanoDemo& p) {
    // The suffix becomes part of column names, CODIGO and CONTA followed by it, and SQL cannot
    // bind an identifier. That is why it is formatted into the text while the plan, line and
    // prefix are parameters.
    const auto sufixo = fw::TnUtilDemonstContabil::Demonstrativo(p.tipo);
    // Without a WHERE, each row of both tables changes to this plan, whatever plan of the same
    // kind it had before.
    for (const char* tabela : {"CFGPLANOPADRAO", "CFGPLANOESPEC"})
        con.ExecuteDirect(fmt::format("UPDATE {} SET CODIGO{} = :pPlano", tabela, sufixo),
                          {fw::Variant(p.codigo)});
    for (const char* tabela : {"PLANOPADRAO", "PLANOESPEC"})
        for (const auto& r : p.relacoes)
            con.ExecuteDirect(
                fmt::format("UPDATE {0} SET CODIGO{1} = :pPlano, CONTA{1} = :pLinha WHERE TIPOCONTA = 2 "
                            "AND CLASSIFCONTA LIKE :pPrefixo",
                            tabela, sufixo),
                {fw::Variant(p.codigo), fw::Variant(r.linha), fw::Variant(std::string(r.prefixo) + ".%")});
}

// Gross revenue and its deductions shown under one description.
void AglutinarDemoPlano(fw::Conexao& con) {
    // The description row is written before the lines take its code, so they point to a row that
    // is there.
    fw::Merge(con, "CFGDESCAGLUTINACAO", {"CODIGOAGRUPADOR"},
              {{"CODIGOAGRUPADOR", 1}, {"DESCRICAOAGRUPADOR", "RECEITA BRUTA E DEDUÇÕES"}});
    con.ExecuteDirect("UPDATE DRE SET CODIGOAGRUPADOR = 1 WHERE CODIGODRE = 1 AND CONTADRE IN (10, 20)");
}

// The IFRS values of the current January: deductions and costs as stated under IFRS.
void ValoresIFRSDemoPlano(fw::Conexao& con) {
    const auto hoje = fw::Data::Hoje();
    // The date is part of the key below, so a run in another year addresses rows of its own.
    const fw::Data janeiro(hoje.Ano(), 1, 1);
    for (int empresa : {1, 4}) {
        // Either company may be absent from the database; it is then skipped, and no IFRS value is
        // stored for a company that does not exist.
        if (!fw::ExecutarSQL(con, "SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = :pEmpresa",
                             {fw::Variant(empresa)})
                 ->RecordCount())
            continue;
        // The amounts are held as text and parsed to Decimal, because a binary floating-point
        // number cannot hold 8430.55 exactly.
        for (const auto& [linha, valor] : {std::pair{20LL, "1250.00"}, std::pair{40LL, "8430.55"}})
            fw::Merge(con, "DREIFRSVALOR", {"CODIGOEMPRESA", "CODIGODRE", "CONTADRE", "DATA"},
                      {{"CODIGOEMPRESA", empresa},
                       {"CODIGODRE", 1},
                       {"CONTADRE", linha},
                       {"DATA", janeiro},
                       {"VALOR", fw::Decimal::Parse(valor)}});
    }
}

// All the writes share one transaction, confirmed after the last of them. The grouping and the
// IFRS values must follow the loop, as they use lines of plan 1 that it writes.
void PreencherDemoPlanosDemonstracao(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Transacao transacao(con);
    for (const auto& plano : PlanosDemo()) {
        GravarPlanoDemo(con, plano);
        RelacionarPlanoDemo(con, plano);
    }
    AglutinarDemoPlano(con);
    ValoresIFRSDemoPlano(con);
    transacao.Confirmar();
    saida << fmt::format("  {} demonstrações relacionadas aos planos de contas\n", PlanosDemo().size());
}

} // namespace

// The routine is local to this file, so this object, constructed during static initialisation, is
// what makes it reachable from outside.
static const fw::RegistrarDemo demoPlanosDemonstracao{"Demonstrações contábeis", 155,
                                                      &PreencherDemoPlanosDemonstracao};

} // namespace vorn::demo
