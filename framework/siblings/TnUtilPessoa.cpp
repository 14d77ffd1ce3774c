/*
 * Finds, inserts and updates rows of PESSOA. A save first looks the tax id up by its digits; the
 * code found, or a fresh one, becomes the key of a merge that writes the whole row. Lookup and
 * save share the same cleaning and formatting of the tax id, which is what lets differently
 * punctuated texts meet in one person.
 */
#include "framework/siblings/TnUtilPessoa.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"

namespace fw {
namespace {

// Empty text becomes null, so a column never distinguishes "not given" from "given empty".
Variant TextoOuNulo(const std::string& s) {
    return s.empty() ? Variant() : Variant(s);
}

// Only an unset number becomes null; a zero that was set is stored as zero.
template <class T> Variant NumeroOuNulo(const std::optional<T>& n) {
    return n ? Variant(*n) : Variant();
}

// Lists the columns whether or not the caller filled them, so an update replaces the row's old
// values: a field left unset clears what was stored. A tipoInscr of 0 is written as null.
CamposValores Campos(std::int64_t codigo, const DadosPessoa& p) {
    return {{"CODIGOPESSOA", codigo},
            {"NOMEPESSOA", p.nome},
            {"TIPOINSCR", p.tipoInscr ? Variant(p.tipoInscr) : Variant()},
            {"INSCRFEDERAL", TextoOuNulo(FormatarInscrFederal(p.inscrFederal))},
            {"LOGRADPESSOA", TextoOuNulo(p.logradouro)},
            {"ENDERECOPESSOA", TextoOuNulo(p.endereco)},
            {"NUMENDERPESSOA", NumeroOuNulo(p.numero)},
            {"COMPLENDERPESSOA", TextoOuNulo(p.complemento)},
            {"BAIRROENDERPESSOA", TextoOuNulo(p.bairro)},
            {"CEPENDERPESSOA", TextoOuNulo(p.cep)},
            {"SIGLAESTADO", TextoOuNulo(p.siglaEstado)},
            {"CODIGOMUNIC", NumeroOuNulo(p.codigoMunic)},
            {"DDDFONE", NumeroOuNulo(p.dddFone)},
            {"NUMEROFONE", NumeroOuNulo(p.numeroFone)},
            {"INSCRESTAD", TextoOuNulo(p.inscrEstad)},
            {"INSCRMUNIC", TextoOuNulo(p.inscrMunic)},
            {"CODIGOATIVFEDERAL", TextoOuNulo(p.codigoAtivFederal)},
            {"EMAIL", TextoOuNulo(p.email)},
            {"PAGINAINTERNET", TextoOuNulo(p.paginaInternet)},
            {"SUFRAMA", TextoOuNulo(p.suframa)},
            {"SEQUENCIA", NumeroOuNulo(p.sequencia)},
            {"PRODUTRURAL", TextoOuNulo(p.produtRural)},
            {"INSCRPROD", TextoOuNulo(p.inscrProd)},
            {"FORMADUPLICATAPARCELA", NumeroOuNulo(p.formaDuplicataParcela)}};
}

} // namespace

std::optional<std::int64_t> TnUtilPessoa::EncontrarPessoaPorInscrFed(std::string_view inscricao) const {
    const std::string digitos = LimparStrToInscricaoFederal(inscricao);
    // Without this exit a text with no digits would go on to search for an empty tax id.
    if (digitos.empty()) return std::nullopt;
    // The register keeps the formatted text; rows written elsewhere may hold the bare digits.
    auto rs = ExecutarSQLRO(
        con_, "SELECT MIN(CODIGOPESSOA) FROM PESSOA WHERE INSCRFEDERAL IN (:pFormatada, :pDigitos)",
        {FormatarInscrFederal(digitos), digitos});
    // MIN over no matching rows still yields one row, holding null, so the null test is the one
    // that detects "not found".
    if (rs->IsEmpty() || rs->Valor(0, 0).IsNull()) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

std::int64_t TnUtilPessoa::AlterarInserirPessoa(const DadosPessoa& dados) {
    // The name is checked before the transaction opens, so a refused person touches nothing in the
    // database.
    if (Trim(dados.nome).empty()) throw ENError("O nome da pessoa é obrigatório");
    Transacao transacao(con_);
    std::optional<std::int64_t> codigo = EncontrarPessoaPorInscrFed(dados.inscrFederal);
    // Reached for an unknown tax id and for one without digits, which the lookup answers with
    // none.
    if (!codigo) codigo = TnDMSQLDataSet(con_).PegarProximoCodigo("PESSOA", "CODIGOPESSOA");
    Merge(con_, "PESSOA", {"CODIGOPESSOA"}, Campos(*codigo, dados));
    transacao.Confirmar();
    return *codigo;
}

} // namespace fw
