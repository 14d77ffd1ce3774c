// The least of the bank-statement relations that the company chart reads (an account still used as a
// counterpart may not be deleted); the reconciliation registers complete it.

#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef RelacaoExtratoLcto() {
    return {.nome = "RELACAOEXTRATOLCTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGORELACAO", TipoColuna::Integer),
                        ColunaTabela("CONTACTBCPART", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGORELACAO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroRelacaoExtratoLcto{RelacaoExtratoLcto()};

static const RegistrarUso usoRelacaoExtratoLctoTabelasRelacaoExtrato{
    {.tipo = "CONTACTB",
     .tabela = "RELACAOEXTRATOLCTO",
     .colunas = "CODIGOEMPRESA;CONTACTBCPART",
     .descricao = "relacionamentos de extrato",
     .mensagem =
         "Não é possível excluir plano de contas específico, há lançamentos no Relacionamento Extrato!"}};

} // namespace fw
