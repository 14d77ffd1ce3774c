// Demonstration data: the explanatory-note references of each company's statements, numbered as a set of
// notes would be after the context and basis notes: the balance sheet's second-level asset and liability
// groups one note each, then the equity note shared by every DMPL column and the DLPA accounts, then the
// income note on the top lines of the company's DRE plan. A line that already has a reference keeps it.

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn::demo {
namespace {

using fw::Variant;

constexpr int kPrimeiraNotaDemoReferencias = 3;

std::string NotaDemoReferencias(int numero) {
    return fmt::format("Nota {}", numero);
}

// Inserts the reference unless the line has one; returns 1 when it wrote.
int ReferenciarDemo(fw::Conexao& con, const std::string& tabela, const std::vector<std::string>& chaves,
                    fw::Valores valores, const std::string& nota) {
    std::string colunas, parametros, condicao;
    for (std::size_t i = 0; i < chaves.size(); ++i) {
        colunas += chaves[i] + ", ";
        parametros += fmt::format(":pK{}, ", i);
        condicao += fmt::format("{}{} = :pC{}", i ? " and " : "", chaves[i], i);
    }
    const auto existe = fw::ExecutarSQL(con, "select 1 from " + tabela + " where " + condicao, valores);
    if (existe->RecordCount() > 0) return 0;
    valores.push_back(Variant(nota));
    fw::ExecutarSQLDireto(
        con, "insert into " + tabela + " (" + colunas + "NOTAEXPLICAREF) values (" + parametros + ":pNota)",
        valores);
    return 1;
}

int GravarDemoReferenciasEmpresa(fw::Conexao& con, int empresa) {
    const Variant e(empresa);
    int nota = kPrimeiraNotaDemoReferencias;
    int gravadas = 0;
    const auto grupos = fw::ExecutarSQL(con,
                                        "select CONTACTB, CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = "
                                        ":pEmpresa and TIPOCONTA = 1 order by CLASSIFCONTA",
                                        {e});
    for (const auto& l : grupos->Linhas()) {
        const auto classif = l[1].AsString();
        if (!(classif.starts_with('1') || classif.starts_with('2')) ||
            std::count(classif.begin(), classif.end(), '.') != 1)
            continue;
        gravadas += ReferenciarDemo(con, "NOTAEXPLICAREFBALPAT", {"CODIGOEMPRESA", "CONTACTB"}, {e, l[0]},
                                    NotaDemoReferencias(nota++));
    }
    const auto patrimonio = NotaDemoReferencias(nota++);
    const auto colunas = fw::ExecutarSQL(con,
                                         "select CODIGOTIPOCONTA, CODIGOITEMCONTA from CFGDMPL where "
                                         "CODIGOEMPRESA = :pEmpresa order by ORDEM",
                                         {e});
    for (const auto& l : colunas->Linhas())
        gravadas += ReferenciarDemo(con, "NOTAEXPLICAREFDMPL",
                                    {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA"}, {e, l[0], l[1]},
                                    patrimonio);
    const auto lucros = fw::ExecutarSQL(con,
                                        "select distinct CONTACTB from DEFPLANOESPEC where CODIGOEMPRESA = "
                                        ":pEmpresa and TIPOCONTA in (4, 5) order by CONTACTB",
                                        {e});
    for (const auto& l : lucros->Linhas())
        gravadas +=
            ReferenciarDemo(con, "NOTAEXPLICAREFDLPA", {"CODIGOEMPRESA", "CONTACTB"}, {e, l[0]}, patrimonio);
    const auto receitas = NotaDemoReferencias(nota);
    const auto linhas =
        fw::ExecutarSQL(con,
                        "select D.CODIGODRE, D.CONTADRE, D.CLASSIFCONTADRE from DRE D join "
                        "CFGPLANOESPEC C on C.CODIGODRE = D.CODIGODRE where C.CODIGOEMPRESA = "
                        ":pEmpresa and D.TIPOCLASSIFDRE = 1 order by D.CLASSIFCONTADRE",
                        {e});
    for (const auto& l : linhas->Linhas())
        if (fw::Trim(l[2].AsString()).find('.') == std::string::npos)
            gravadas += ReferenciarDemo(con, "NOTAEXPLICAREFDRE", {"CODIGOEMPRESA", "CODIGODRE", "CONTADRE"},
                                        {e, l[0], l[1]}, receitas);
    return gravadas;
}

void PreencherDemoReferenciasNotas(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Transacao transacao(con);
    const auto empresas =
        fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA FROM CFGEMPRESACTB ORDER BY CODIGOEMPRESA");
    int gravadas = 0;
    for (const auto& e : empresas->Linhas())
        gravadas += GravarDemoReferenciasEmpresa(con, e[0].AsInt());
    transacao.Confirmar();
    saida << fmt::format("  {} referências a notas explicativas nas demonstrações\n", gravadas);
}

} // namespace

// After the statement plans, the notes and the DMPL columns.
static const fw::RegistrarDemo demoReferenciasNotas{"Referências às notas explicativas", 159,
                                                    &PreencherDemoReferenciasNotas};

} // namespace vorn::demo
