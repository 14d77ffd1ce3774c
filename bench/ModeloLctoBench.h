#pragma once
// The entry data the bulk-maintenance benchmarks share: a model SQLite file with one company's entries, each
// with three cost-centre lines and one activity line, part of them linked to reconciled statement lines
// (balance triggers on), copied afresh for every measured side; and the untimed check that the stored daily
// balances still equal a rebuild from the entries.

#include "bench/ApoioBench.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace bench {

// One run of a bulk-maintenance benchmark: the folder of the model file and of the copy each side measures,
// the session on that copy, the entries asked for and the rows each side left.
struct ContextoModeloLcto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t lancamentos = 0;
    std::map<std::string, std::string> restos;

    std::filesystem::path Modelo() const { return pasta.Caminho() / "modelo.db"; }
    std::filesystem::path Banco() const { return pasta.Caminho() / "b.db"; }
};

// VORN_BENCH_ROWS entries, or `padrao` when it is unset or empty.
inline std::size_t LancamentosPedidos(std::size_t padrao) {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : padrao;
}

// `lancamentos` entries of company 1 on the date `dataSql` gives for key I, 'LN', debit 1001 + I % 2000,
// credit 3001 + I % 500, history 1 + I % 50; every fifth debit side flagged "2" and, up to `conciliados` of
// them, linked to a reconciled statement line. Each entry has three debit cost-centre lines (101 to 103)
// and one debit activity line.
inline void CriarLancamentosBench(fw::Conexao& con, std::size_t lancamentos, const std::string& dataSql,
                                  std::size_t conciliados) {
    fw::GarantirEsquema(con);
    con.StartTransaction();
    con.ExecuteDirect(fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) "
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "NUMERODCTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CODIGOUSUARIO, "
        "CODIGOORIGLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED, TRANSCTB) SELECT 1, I, 1 + I % 10, {}, 'LN', "
        "'NF ' || I, 1001 + I % 2000, 3001 + I % 500, 1 + I % 50, 'Complemento do lançamento ' || I, "
        "(I % 99991) / 100.0 + 3, 1, 'LC', CASE WHEN I % 5 = 0 THEN '2' ELSE '0' END, '0', I FROM SEQ",
        lancamentos, dataSql));
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 100 + C.N, "
        "CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB / 3, 2 FROM LCTOCTB, (SELECT 1 AS N UNION ALL SELECT 2 UNION "
        "ALL SELECT 3) C");
    con.ExecuteDirect(
        "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, NATURLCTOCTB, "
        "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, 7, 1, "
        "DATALCTOCTB, VALORLCTOCTB, 1 FROM LCTOCTB");
    con.ExecuteDirect(fmt::format(
        "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "CHAVELCTOCTB, CONCILLCTOCTB) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB, DATALCTOCTB, "
        "CHAVELCTOCTB, CHAVELCTOCTB, '1' FROM LCTOCTB WHERE CHAVELCTOCTB % 5 = 0 AND CHAVELCTOCTB <= {}",
        5 * conciliados));
    con.Commit();
}

// A session on a fresh copy of `modelo`, company 1 active, every confirmation answered with its first
// button and every pick list with its second line.
inline std::unique_ptr<fw::Sessao> AbrirCopiaBench(const std::filesystem::path& modelo,
                                                   const std::filesystem::path& banco) {
    std::filesystem::copy_file(modelo, banco, std::filesystem::copy_options::overwrite_existing);
    auto sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + banco.string()));
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    for (const char* pergunta :
         {"LimpezaLctoCtbConfirmar", "TransferirLctoCtbConfirmar", "RedistribuicaoLctoGerConfirmar"})
        dialogos->Responder(pergunta, 0);
    dialogos->ResponderLista("CorrigirTipoLctoAlterarTodos", 1); // "Lançamento Societário"
    sessao->SetDialogos(std::move(dialogos));
    sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    return sessao;
}

// Whether the stored daily balances equal a rebuild from the entries: no row in one and not the other.
inline bool SaldosIguaisAoRecalculoBench(fw::Conexao& con) {
    const std::string refeitos =
        "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOCTB, TIPOLANCAMENTO, ROUND(SUM(D), 2), "
        "ROUND(SUM(C), 2) FROM (SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB CONTACTB, DATALCTOCTB, "
        "TIPOLANCAMENTO, VALORLCTOCTB D, 0 C FROM LCTOCTB WHERE CONTACTBDEB IS NOT NULL UNION ALL SELECT "
        "CODIGOEMPRESA, CODIGOESTAB, CONTACTBCRED, DATALCTOCTB, TIPOLANCAMENTO, 0, VALORLCTOCTB FROM LCTOCTB "
        "WHERE CONTACTBCRED IS NOT NULL) L GROUP BY 1, 2, 3, 4, 5 HAVING SUM(D) <> 0 OR SUM(C) <> 0";
    const std::string guardados =
        "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, ROUND(VALORDEB, 2), "
        "ROUND(VALORCRED, 2) FROM SALDOCTB WHERE VALORDEB <> 0 OR VALORCRED <> 0";
    const auto diferentes =
        con.ExecuteQuery("SELECT (SELECT COUNT(*) FROM (" + refeitos + " EXCEPT " + guardados +
                         ") A) + (SELECT COUNT(*) FROM (" + guardados + " EXCEPT " + refeitos + ") B)");
    return diferentes->Valor(0, 0).AsInt64() == 0;
}

} // namespace bench
