/*
 * Keeps datasets as JSON text, one table row each, and reads them back. Data goes from ParaJson
 * into DADOS and returns through LerJson and DeJson. The writing methods open a Transacao and call
 * Confirmar as their last database step, so an exception on the way leaves the level unconfirmed.
 * DATAALTERACAO is stamped on save and on update, and ExcluirExpirados goes by it.
 */
#include "framework/dm/TnUtilRequestTemp.h"

#include "framework/base/Json.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace fw {

namespace {

constexpr const char* kSequencia = "SEQ_REQUESTTEMP";

TabelaDef RequestTemp() {
    return {
        .nome = "REQUESTTEMP",
        .colunas = {{.nome = "IDREQUEST", .tipo = TipoColuna::Bigint, .notNull = true},
                    {.nome = "DADOS", .tipo = TipoColuna::Memo, .notNull = true},
                    {.nome = "DATAALTERACAO", .tipo = TipoColuna::DateTime, .padrao = "CURRENT_TIMESTAMP"}},
        .chavePrimaria = {"IDREQUEST"}};
}

} // namespace

// Registers the table definition during static initialization, without a call from anyone.
static const RegistrarTabela registroRequestTemp{RequestTemp()};

std::int64_t TnUtilRequestTemp::SaveTempData(TnClientDataSet& ds) {
    // Serialized before the transaction opens, so a failure here touches nothing in the database.
    const auto dados = ParaJson(ds).dump();
    Transacao transacao(con_);
    const auto id = con_.PegarProximaSequence(kSequencia);
    con_.ExecuteDirect(
        "INSERT INTO REQUESTTEMP (IDREQUEST, DADOS, DATAALTERACAO) VALUES (:pId, :pDados, :pData)",
        {id, dados, DataHora::Agora()});
    transacao.Confirmar();
    return id;
}

void TnUtilRequestTemp::UpdateTempData(std::int64_t id, TnClientDataSet& ds) {
    const auto dados = ParaJson(ds).dump();
    Transacao transacao(con_);
    const auto alterados = con_.ExecuteDirect(
        "UPDATE REQUESTTEMP SET DADOS = :pDados, DATAALTERACAO = :pData WHERE IDREQUEST = :pId",
        {dados, DataHora::Agora(), id});
    // Thrown before Confirmar; an unknown number is an error here, while GetTempDataCDS and
    // DeleteTempData tolerate it.
    if (alterados == 0) throw ENError(fmt::format("Dados temporários {} não encontrados", id));
    transacao.Confirmar();
}

std::unique_ptr<TnClientDataSet> TnUtilRequestTemp::GetTempDataCDS(std::int64_t id) {
    auto ds = std::make_unique<TnClientDataSet>();
    const auto linhas = con_.ExecuteQuery("SELECT DADOS FROM REQUESTTEMP WHERE IDREQUEST = :pId", {id});
    if (linhas->RecordCount() == 0) return ds;
    DeJson(*ds, LerJson(linhas->Valor(0, 0).AsString()));
    return ds;
}

void TnUtilRequestTemp::DeleteTempData(std::int64_t id) {
    Transacao transacao(con_);
    con_.ExecuteDirect("DELETE FROM REQUESTTEMP WHERE IDREQUEST = :pId", {id});
    transacao.Confirmar();
}

std::int64_t TnUtilRequestTemp::ExcluirExpirados(DataHora limite) {
    Transacao transacao(con_);
    // The comparison is strict: a row stamped exactly at `limite` stays, and an update renews a
    // row's time.
    const auto excluidos =
        con_.ExecuteDirect("DELETE FROM REQUESTTEMP WHERE DATAALTERACAO < :pLimite", {limite});
    transacao.Confirmar();
    return excluidos;
}

} // namespace fw
