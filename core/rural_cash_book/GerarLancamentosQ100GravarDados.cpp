/*
 * Stores the Q100 data of a list of journal entries in a single transaction. Two statements are
 * prepared once and bound again for each entry: an update for those loaded with a Q100 row, and an
 * insert for the rest or when the update finds nothing. A database error leaves before the commit,
 * is logged in detail and reaches the caller as a general message.
 */
#include "core/rural_cash_book/GerarLancamentosQ100GravarDados.h"

#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"

namespace vorn {
namespace {

constexpr const char* kFalhaGravarQ100 = "Problema ao gravar os registros no Banco de Dados!";

// Only origin "111" (bank account) keeps a bank account.
fw::Variant ContaBancariaQ100(const TDadosQ100& d) {
    // With origin "111" the text "25" is bound as 25; with another origin the same text is bound
    // as null, which also clears an account stored earlier.
    if (d.ORIGEMRECURSO != "111" || d.CODIGOCONTABANCARIA.empty()) return {};
    return fw::Variant(static_cast<std::int64_t>(std::stoll(d.CODIGOCONTABANCARIA)));
}

} // namespace

// Every entry of the list is written and GRAVAR is not consulted, so the caller must pass only the
// chosen ones.
std::size_t TnGravarDadosQ100::GravarLancamentosBancoDados(const ListaDadosQ100& dados) {
    if (dados.empty()) return 0;
    try {
        fw::Transacao transacao(con_);
        auto alterar =
            con_.Preparar("UPDATE LCTOCTBQ100 SET ORIGEMRECURSO = :pOrigem, CODIGOIMOVEL = :pImovel, "
                          "CODIGOCONTABANCARIA = :pContaBancaria, TIPODOCUMENTO = :pTipoDocumento, "
                          "CODIGOPESSOA = :pPessoa, TIPOLANCAMENTO = :pTipoLancamento WHERE "
                          "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave");
        auto inserir = con_.Preparar(
            "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, "
            "CODIGOCONTABANCARIA, "
            "TIPODOCUMENTO, CODIGOPESSOA, TIPOLANCAMENTO) VALUES (:pEmpresa, :pChave, :pOrigem, :pImovel, "
            ":pContaBancaria, :pTipoDocumento, :pPessoa, :pTipoLancamento)");
        for (const auto& [chave, d] : dados) {
            const fw::Variant empresa(d.CODIGOEMPRESA), lcto(d.CHAVELCTOCTB), origem(d.ORIGEMRECURSO),
                imovel(d.CODIGOIMOVEL), banco = ContaBancariaQ100(d), documento(d.TIPODOCUMENTO),
                                        pessoa(d.CODIGOPESSOA), tipo(d.TIPOLANCAMENTO);
            // A Q100 row another session removed meanwhile is written again.
            if (d.CHAVEQ100 != 0) {
                // The values follow each statement's own placeholders: company and key come last
                // in the update and first in the insert.
                alterar->BindTodos({origem, imovel, banco, documento, pessoa, tipo, empresa, lcto});
                // The affected row count decides: zero means the row is gone, and the entry falls
                // through to the insert.
                if (alterar->Executar() > 0) continue;
            }
            inserir->BindTodos({empresa, lcto, origem, imovel, banco, documento, pessoa, tipo});
            inserir->Executar();
        }
        // The commit is inside the try, so its failure is reported like that of any write.
        transacao.Confirmar();
    } catch (const fw::EBancoDados& e) {
        fw::Log::Erro("Gravação dos registros Q100: {}", e.what());
        throw fw::ENError(kFalhaGravarQ100);
    }
    return dados.size();
}

} // namespace vorn
