/*
 * Checks a chart configuration before it is accepted and lays out the classifications typed into
 * it. The Validar functions are independent of each other and stop at the first problem, raising a
 * field error that names the field to correct. Typing takes two steps: TeclaClassificacao adjusts
 * the editor text key by key, and the setters hooked by LigarFormatacaoClassificacoes format the
 * finished text when it reaches the field. Both work with a group mask, which the setters pick by
 * the first digit of the text.
 */
#include "framework/accounting/VornValidacaoCfgPlano_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>
#include <optional>

namespace fw {
namespace {

// Groups are numbered by a single digit, which is why MascaraGrupoDoTexto accepts only 1 to 9 as
// the first character.
constexpr int kGruposValidacaoCfgPlano = 9;

// The message arrives as a parameter, so its format can't be checked at compile time and needs
// fmt::runtime. It must have no placeholder that one integer can't fill.
std::string FormatarValidacaoCfgPlano(std::string_view mensagem, int argumento) {
    return fmt::format(fmt::runtime(mensagem), argumento);
}

// The key when it types a classification character, else nullopt.
std::optional<char32_t> CaractereDaTeclaClassificacao(std::uint16_t tecla) {
    // The offset from the first key of the row gives the digit; on the numeric pad 0x65 minus 0x60
    // is 5, hence '5'.
    if (tecla >= 0x30 && tecla <= 0x39) return static_cast<char32_t>(U'0' + (tecla - 0x30));
    if (tecla >= 0x60 && tecla <= 0x69) return static_cast<char32_t>(U'0' + (tecla - 0x60));
    switch (tecla) {
    case 0x6E: // numeric pad decimal
    case 0xBE: // full stop
    case 0xC2: // ABNT2 numeric pad separator
        return U'.';
    case 0xBC: // comma: the digit control decides what it does
        return U',';
    default:
        return std::nullopt;
    }
}

void FormatarClassificacaoAoDigitar(TnField& campo) {
    // The lambda captures nothing and takes the field as an argument. The mask is read on each
    // set, so a mask edited earlier in the same record already applies.
    campo.SetOnSetText([](TnField& f, const std::string& texto) {
        const auto mascara = MascaraGrupoDoTexto(f.DataSet(), texto);
        try {
            f.SetValue(texto.empty() ? Variant{} : Variant(FormatarClassificacaoDigitada(mascara, texto)));
        } catch (const EClassificacaoInvalida& e) {
            // The layout error knows nothing of fields, so it is raised again with the field name
            // and the same message.
            throw EnField(f.Nome(), e.what());
        }
    });
}

} // namespace

void ValidarIntervalosCfgPlano(const IntervaloContas& fornecedor, const IntervaloContas& cliente,
                               const IntervaloContas& contas, const std::string& campo) {
    const std::array<const IntervaloContas*, 3> intervalos{&fornecedor, &cliente, &contas};
    const std::array<std::string_view, 3> conflito{msg::VornSTestaIntEntContForCli,
                                                   msg::VornSTestaIntEntContCliFor,
                                                   msg::VornSTestaIntEntContIniContCli};
    const std::array<std::string_view, 3> invertido{msg::VornSTestaIntervaloContaFornecedor,
                                                    msg::VornSTestaIntervaloContaCliente,
                                                    msg::VornSTestaIntContaInicialContaFinal};
    // Both ends belong to the range, so 1..100 and 100..200 conflict, and so do two ranges left at
    // 0..0.
    const auto dentro = [](std::int64_t v, const IntervaloContas& r) { return v >= r.inicio && v <= r.fim; };
    for (std::size_t i = 0; i < intervalos.size(); ++i) {
        const auto& a = *intervalos[i];
        for (std::size_t j = 0; j < intervalos.size(); ++j) {
            // The inversion test falls where j reaches i: first for the supplier, between the two
            // comparisons for the client, last for the chart.
            if (i == j) {
                if (a.inicio > a.fim) throw EnField(campo, std::string(invertido[i]));
            } else if (dentro(a.inicio, *intervalos[j]) || dentro(a.fim, *intervalos[j])) {
                throw EnField(campo, std::string(conflito[i]));
            }
        }
    }
}

void ValidarMascarasGrupos(const TnClientDataSet& ds) {
    for (int n = 1; n <= kGruposValidacaoCfgPlano; ++n) {
        const auto nome = "MASCGRUPO" + std::to_string(n);
        const auto mascara = ds.FieldByName(nome).AsString();
        // An empty mask fails here too, so all nine groups need one.
        if (mascara.substr(0, 2) != "9.")
            throw EnField(nome, FormatarValidacaoCfgPlano(msg::VornSValidarPrimDigClassificacao, n));
        if (!ValidarMascaraPlanoContas(mascara))
            throw EnField(nome, FormatarValidacaoCfgPlano(msg::VornSFormatoMascGrupoInvalido, n));
    }
}

void ValidarTiposGrupos(const TnClientDataSet& ds) {
    int ativos = 0;
    int passivos = 0;
    for (int n = 1; n <= kGruposValidacaoCfgPlano; ++n) {
        const auto& campo = ds.FieldByName("TIPOGRUPO" + std::to_string(n));
        // A group without a type counts for neither side.
        if (campo.IsNull()) continue;
        const int tipo = campo.AsInteger();
        // The comparison adds 1 when true and 0 when false.
        ativos += tipo == kTipoGrupoAtivo;
        passivos += tipo == kTipoGrupoPassivo;
    }
    if (ativos > 1)
        throw EnField("TIPOGRUPO1", "Existe mais de um grupo cujo tipo foi definido com Ativo! Verifique...");
    if (passivos > 1)
        throw EnField("TIPOGRUPO1",
                      "Existe mais de um grupo cujo tipo foi definido com Passivo! Verifique...");
}

void ValidarDemonstrativosDistintos(const TnClientDataSet& ds, const std::array<std::string_view, 7>& ordem) {
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        const auto& anterior = ds.FieldByName(fmt::format("CODIGO{}", ordem[i]));
        if (anterior.IsNull()) continue;
        for (std::size_t j = i + 1; j < ordem.size(); ++j) {
            const auto& posterior = ds.FieldByName(fmt::format("CODIGO{}", ordem[j]));
            // With codes 5, null and 5 the error goes to the third field; the null one is never
            // compared.
            if (!posterior.IsNull() && posterior.AsInt64() == anterior.AsInt64())
                throw EnField(posterior.Nome(), std::string(msg::VornSRelacDemonstContabDiferente));
        }
    }
}

std::string MascaraGrupoDoTexto(const TnClientDataSet& ds, std::string_view texto) {
    if (texto.empty() || texto.front() < '1' || texto.front() > '9') return {};
    const auto* campo = ds.FindField(fmt::format("MASCGRUPO{}", texto.front()));
    // A data set without the mask field gives an empty mask, not an error.
    return campo ? campo->AsString() : std::string{};
}

std::string TeclaClassificacao(std::uint16_t teclaVirtual, std::string_view texto, std::string_view mascara) {
    const auto caractere = CaractereDaTeclaClassificacao(teclaVirtual);
    // Keys such as the arrows leave the text untouched.
    if (!caractere) return std::string(texto);
    return ControlarDigitoClassificacao(*caractere, texto, mascara);
}

void LigarFormatacaoClassificacoes(TnClientDataSet& ds) {
    FormatarClassificacaoAoDigitar(ds.FieldByName("CLASSIFCLIENTE"));
    FormatarClassificacaoAoDigitar(ds.FieldByName("CLASSIFFORNEC"));
}

} // namespace fw
