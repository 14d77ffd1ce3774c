// The explanatory-note reference of each line of a company's DRE, balance sheet, DMPL and DLPA.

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

} // namespace fw
