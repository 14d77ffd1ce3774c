// The explanatory-note reference of each line of a company's DRE, balance sheet, DMPL and DLPA.

#include "core/statements/plans/VornDMCFGDMPL_U.h"
#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <string>
#include <vector>

namespace fw {
namespace {

using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef TabelaNotaExplicaRef(std::string nome, std::vector<ColunaDef> chave) {
    TabelaDef t{.nome = std::move(nome)};
    t.colunas.push_back(Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint));
    t.chavePrimaria.push_back("CODIGOEMPRESA");
    for (auto& c : chave) {
        t.chavePrimaria.push_back(c.nome);
        t.colunas.push_back(std::move(c));
    }
    t.colunas.push_back(Texto("NOTAEXPLICAREF", 255));
    return t;
}

} // namespace

static const RegistrarTabela registroNotaExplicaRefDre{
    TabelaNotaExplicaRef("NOTAEXPLICAREFDRE", {Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                                               Obrigatoria("CONTADRE", TipoColuna::Bigint)})};
static const RegistrarTabela registroNotaExplicaRefBalPat{
    TabelaNotaExplicaRef("NOTAEXPLICAREFBALPAT", {Obrigatoria("CONTACTB", TipoColuna::Bigint)})};
static const RegistrarTabela registroNotaExplicaRefDmpl{
    TabelaNotaExplicaRef("NOTAEXPLICAREFDMPL", {Obrigatoria("CODIGOTIPOCONTA", TipoColuna::Integer),
                                                Obrigatoria("CODIGOITEMCONTA", TipoColuna::Integer)})};
static const RegistrarTabela registroNotaExplicaRefDlpa{
    TabelaNotaExplicaRef("NOTAEXPLICAREFDLPA", {Obrigatoria("CONTACTB", TipoColuna::Bigint)})};

// A reference belongs to its account and goes when the account is deleted.
static const RegistrarUso usoNotaExplicaRefBalPat{{.tipo = "CONTACTB",
                                                   .tabela = "NOTAEXPLICAREFBALPAT",
                                                   .colunas = "CODIGOEMPRESA;CONTACTB",
                                                   .acao = AcaoUso::Excluir,
                                                   .checarCampos = false}};
static const RegistrarUso usoNotaExplicaRefDlpa{{.tipo = "CONTACTB",
                                                 .tabela = "NOTAEXPLICAREFDLPA",
                                                 .colunas = "CODIGOEMPRESA;CONTACTB",
                                                 .acao = AcaoUso::Excluir,
                                                 .checarCampos = false}};

// A DRE line or a DMPL column that a company's note names stays until the reference is cleared on the
// references screen: its text is the user's, and the lines are shared by every company of the plan.
constexpr const char* kReferenciasDre = "referências às notas explicativas da DRE";
constexpr const char* kReferenciasDmpl = "referências às notas explicativas do DMPL";
static const RegistrarUso usoNotaExplicaRefDreLinha{{.tipo = "CONTADRE",
                                                     .tabela = "NOTAEXPLICAREFDRE",
                                                     .colunas = "CODIGODRE;CONTADRE",
                                                     .descricao = kReferenciasDre,
                                                     .checarCampos = false}};
static const RegistrarUso usoNotaExplicaRefDmplColuna{
    {.tipo = vorn::kUsoColunaDMPL,
     .tabela = "NOTAEXPLICAREFDMPL",
     .colunas = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA",
     .descricao = kReferenciasDmpl,
     .checarCampos = false}};
// The shared column list: a type takes its columns along, so both ask.
static const RegistrarUso usoNotaExplicaRefDmplItem{{.tipo = "CODIGOITEMCONTADMPL",
                                                     .tabela = "NOTAEXPLICAREFDMPL",
                                                     .colunas = "CODIGOTIPOCONTA;CODIGOITEMCONTA",
                                                     .descricao = kReferenciasDmpl,
                                                     .checarCampos = false}};
static const RegistrarUso usoNotaExplicaRefDmplTipo{{.tipo = "CODIGOTIPOCONTADMPL",
                                                     .tabela = "NOTAEXPLICAREFDMPL",
                                                     .colunas = "CODIGOTIPOCONTA",
                                                     .descricao = kReferenciasDmpl,
                                                     .checarCampos = false}};

} // namespace fw
