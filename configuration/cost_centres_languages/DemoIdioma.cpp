// The demonstration languages and a few orthography terms of the statements, in English and Spanish.

#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

namespace vorn::demo {
namespace {

struct IdiomaDemo {
    int codigo;
    const char* descricao;
};

// A statement term in Portuguese with both translations; it becomes two rows, one per target
// language.
struct TermoDemo {
    const char* original;
    const char* ingles;
    const char* espanhol;
};

// Named because the same codes are used twice, for the language rows and for the terms that belong
// to them. Both places must agree.
constexpr int kIngles = 2;
constexpr int kEspanhol = 3;

constexpr IdiomaDemo kIdiomas[] = {{1, "Português"}, {kIngles, "Inglês"}, {kEspanhol, "Espanhol"}};

constexpr TermoDemo kTermos[] = {
    {"Ativo", "Assets", "Activo"},
    {"Passivo", "Liabilities", "Pasivo"},
    {"Patrimônio Líquido", "Equity", "Patrimonio Neto"},
    {"Receita Bruta", "Gross Revenue", "Ingresos Brutos"},
    {"Custo das Vendas", "Cost of Sales", "Costo de Ventas"},
    {"Lucro Líquido do Exercício", "Net Income for the Year", "Utilidad Neta del Ejercicio"},
    {"Caixa e Equivalentes de Caixa", "Cash and Cash Equivalents", "Efectivo y Equivalentes de Efectivo"},
    {"Despesas Administrativas", "Administrative Expenses", "Gastos Administrativos"},
};

// The original term is part of the key. A corrected translation keeps its row, while a changed
// original is a different row.
void MergeTermo(fw::Conexao& con, int idioma, const char* original, const char* traduzido) {
    fw::Merge(con, "IDIOMAORTOGRAFIA", {"CODIGOIDIOMA", "TERMOORIGINAL"},
              {{"CODIGOIDIOMA", idioma}, {"TERMOORIGINAL", original}, {"TERMOTRADUZIDO", traduzido}});
}

// Languages go in before the terms that carry their codes. The eight terms give 16 rows;
// Portuguese gets none, being the language of the originals.
void PreencherDemoIdiomas(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream&) {
    for (const auto& idioma : kIdiomas)
        fw::Merge(con, "IDIOMA", {"CODIGOIDIOMA"},
                  {{"CODIGOIDIOMA", idioma.codigo}, {"DESCRIDIOMA", idioma.descricao}});
    for (const auto& termo : kTermos) {
        MergeTermo(con, kIngles, termo.original, termo.ingles);
        MergeTermo(con, kEspanhol, termo.original, termo.espanhol);
    }
}

} // namespace

static const fw::RegistrarDemo demoIdiomas{"Idiomas", 150, &PreencherDemoIdiomas};

} // namespace vorn::demo
