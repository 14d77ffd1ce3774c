/*
 * Moves a record up or down among its siblings by exchanging its order value with that of the
 * nearest neighbour in the database. The two entry points differ in how they fill
 * OrdemMoverRegistro: one derives it from the primary key, the other takes the order field and the
 * group from the caller. TrocarOrdemMoverRegistro then finds the neighbour, swaps the values in a
 * transaction, refreshes the dataset and returns to the moved row. False means there was nothing
 * to move or no neighbour on that side.
 */
#include "framework/dm/MoverRegistro.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace fw {
namespace {

struct OrdemMoverRegistro {
    std::string tabela;
    std::string campoOrdem;
    // The fields that keep the row among its siblings, with the row's values.
    std::vector<std::string> grupo;
    // valores[i] belongs to grupo[i], so the two lists must grow together.
    std::vector<Variant> valores;
};

OrdemMoverRegistro LerOrdemMoverRegistro(TnDMClientDataSet& tela, std::string_view campoGrupo) {
    const auto chave = SepararCampos(tela.ChavePrimaria());
    if (chave.empty()) throw ENError("A tela não tem chave para ordenar os registros.");
    // The last key field is the order and the ones before it form the group: key A;B;C orders by C
    // among rows of equal A and B.
    OrdemMoverRegistro o{.tabela = tela.Declaracao().tabela, .campoOrdem = chave.back()};
    auto& ds = tela.CDS();
    const auto acrescentar = [&](const std::string& campo) {
        // A campoGrupo that is already part of the key is not added twice.
        for (const auto& g : o.grupo)
            if (MesmoTexto(g, campo)) return;
        o.grupo.push_back(campo);
        o.valores.push_back(ds.FieldByName(campo).Value());
    };
    for (std::size_t i = 0; i + 1 < chave.size(); ++i)
        acrescentar(chave[i]);
    if (!campoGrupo.empty()) acrescentar(std::string(campoGrupo));
    // These names are written into the SQL text, where parameters cannot stand, so only plain
    // identifiers may pass.
    for (const auto& nome : o.grupo)
        if (!EhIdentificadorSQL(nome)) throw ENError("Nome de campo inválido: " + TrechoParaMensagem(nome));
    return o;
}

// "A = :g0 AND B = :g1"; a null value matches a null column.
std::string CondicaoGrupoMoverRegistro(const OrdemMoverRegistro& o) {
    // The constant condition lets each part start with AND and keeps the WHERE valid for an empty
    // group. With A = 5 and B null the text is "1 = 1 AND A = :g0 AND B IS NULL".
    std::string condicao = "1 = 1";
    for (std::size_t i = 0; i < o.grupo.size(); ++i)
        condicao += o.valores[i].IsNull() ? fmt::format(" AND {} IS NULL", o.grupo[i])
                                          : fmt::format(" AND {} = :g{}", o.grupo[i], i);
    return condicao;
}

std::vector<Variant> ValoresGrupoMoverRegistro(const OrdemMoverRegistro& o) {
    std::vector<Variant> valores;
    // Null values have no placeholder in the condition, so they must be left out here too or the
    // later values would shift.
    for (const auto& v : o.valores)
        if (!v.IsNull()) valores.push_back(v);
    return valores;
}

bool AcimaMoverRegistro(std::string_view direcao) {
    const bool acima = MesmoTexto(direcao, "acima");
    if (!acima && !MesmoTexto(direcao, "abaixo"))
        throw ENError("Direção inválida para mover o registro: " + TrechoParaMensagem(direcao));
    return acima;
}

bool PodeMoverRegistro(TnDMClientDataSet& tela) {
    auto& ds = tela.CDS();
    // Unsaved changes raise an error, while a closed or empty dataset only makes the move return
    // false.
    if (ds.EmEdicao() || ds.HouveAlteracoes()) throw ENError("É necessário gravar o registro antes");
    return ds.Active() && !ds.IsEmpty();
}

bool TrocarOrdemMoverRegistro(bool acima, TnDMClientDataSet& tela, const OrdemMoverRegistro& o) {
    auto& ds = tela.CDS();
    if (!EhIdentificadorSQL(o.tabela) || !EhIdentificadorSQL(o.campoOrdem))
        throw ENError("Tabela ou campo de ordem inválido para mover o registro.");
    const auto atual = ds.FieldByName(o.campoOrdem).Value();
    auto& con = tela.GetSessao().GetConexao();
    const auto condicao = CondicaoGrupoMoverRegistro(o);
    auto valores = ValoresGrupoMoverRegistro(o);

    auto comAtual = valores;
    // Goes last because :pAtual comes after the group's parameters in the statement.
    comAtual.push_back(atual);
    // The first row is the nearest neighbour: with orders 10, 20 and 30 and the record at 20,
    // "acima" finds 10 and "abaixo" finds 30.
    const auto vizinho =
        ExecutarSQL(con,
                    fmt::format("SELECT {0} FROM {1} WHERE {2} AND {0} {3} :pAtual ORDER BY {0} {4}",
                                o.campoOrdem, o.tabela, condicao, acima ? "<" : ">", acima ? "DESC" : "ASC"),
                    comAtual);
    if (vizinho->RecordCount() == 0) return false;
    const auto outro = vizinho->Valor(0, 0);
    try {
        Transacao transacao(con);
        const auto maximo =
            ExecutarSQL(con,
                        fmt::format("SELECT MAX({0}) FROM {1} WHERE {2}", o.campoOrdem, o.tabela, condicao),
                        valores)
                ->Valor(0, 0);
        // A value above the group's maximum serves as a parking place, so the two rows never hold
        // the same order at once. Moving 20 up among 10, 20 and 30 runs 20 to 31, 10 to 20, then
        // 31 to 10.
        const Variant livre(maximo.AsInt64() + 1);
        const auto trocar = [&](const Variant& de, const Variant& para) {
            // Values in the order their names first appear.
            std::vector<Variant> v{para};
            v.insert(v.end(), valores.begin(), valores.end());
            v.push_back(de);
            con.ExecuteDirect(fmt::format("UPDATE {1} SET {0} = :pPara WHERE {2} AND {0} = :pDe",
                                          o.campoOrdem, o.tabela, condicao),
                              v);
        };
        trocar(atual, livre);
        trocar(outro, atual);
        trocar(livre, outro);
        transacao.Confirmar();
    } catch (const EBancoDados& e) {
        // A changed order value can be referenced by other tables; that case gets a message for
        // the user, and other database errors pass on unchanged.
        if (e.Tipo() == TipoErroBanco::ChaveEstrangeira)
            throw ENError("O registro não pode ser movido: ele está em uso em outro cadastro.");
        throw;
    }
    tela.Refresh();
    std::string campos;
    std::vector<Variant> chave;
    for (std::size_t i = 0; i < o.grupo.size(); ++i)
        if (!o.valores[i].IsNull()) {
            campos += o.grupo[i] + ";";
            chave.push_back(o.valores[i]);
        }
    // The moved row now carries the neighbour's old value, so the search uses that one. Null group
    // fields were left out of both the names and the values.
    chave.push_back(outro);
    ds.Locate(campos + o.campoOrdem, chave);
    return true;
}

} // namespace

bool MoverRegistro(std::string_view direcao, TnDMClientDataSet& tela, std::string_view campoGrupo) {
    // The direction is checked first, so an invalid one raises even when the dataset is empty.
    const bool acima = AcimaMoverRegistro(direcao);
    if (!PodeMoverRegistro(tela)) return false;
    return TrocarOrdemMoverRegistro(acima, tela, LerOrdemMoverRegistro(tela, campoGrupo));
}

bool MoverRegistroPorCampo(std::string_view direcao, TnDMClientDataSet& tela, std::string_view campoOrdem,
                           std::string_view grupo) {
    const bool acima = AcimaMoverRegistro(direcao);
    if (!PodeMoverRegistro(tela)) return false;
    OrdemMoverRegistro o{.tabela = tela.Declaracao().tabela, .campoOrdem = std::string(campoOrdem)};
    for (const auto& campo : SepararCampos(grupo)) {
        // Each name is checked before its field is read; the table and the order field are checked
        // later, in TrocarOrdemMoverRegistro.
        if (!EhIdentificadorSQL(campo)) throw ENError("Nome de campo inválido: " + TrechoParaMensagem(campo));
        o.valores.push_back(tela.CDS().FieldByName(campo).Value());
        o.grupo.push_back(campo);
    }
    return TrocarOrdemMoverRegistro(acima, tela, o);
}

} // namespace fw
