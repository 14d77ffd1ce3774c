/*
 * Reads the ECD file twice to choose two account codes and turns each into a mask of nines. The
 * first pass finds the codes that head the asset and liability groups; the second goes over the
 * analytic I050 lines or the I052 lines and keeps one code for those groups and one for the rest.
 * ArquivoECD and RegistroParaMascara are set before Gerar, which clears the record, runs Calcular
 * and fills in the masks. A standard exception on the way ends in the default masks.
 */
#include "core/sped_ecd/VornImportacaoECDGerarMascara_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Regex.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

namespace vorn::ecd {
namespace {

// The lookbehind keeps register, date, nature and type out of the match, so fields count from the
// level: 0 level, 1 code, 2 parent code, 3 name.
const fw::Regex& SinteticaGerarMascara() {
    static const fw::Regex r(R"((?<=I050\|\d{8}\|\w{2}\|S\|).+)");
    return r;
}
const fw::Regex& AnaliticaGerarMascara() {
    static const fw::Regex r(R"((?<=I050\|\d{8}\|\w{2}\|A\|).+)");
    return r;
}
// What follows "I052|" is the cost centre and then the aglutination code, so the code is at index
// 1 here too and Calcular reads both registers alike.
const fw::Regex& AglutinacaoGerarMascara() {
    static const fw::Regex r(R"((?<=I052\|).+)");
    return r;
}

// Every line of the file, as UTF-8 without its line break.
void LinhasGerarMascara(const std::filesystem::path& arquivo,
                        const std::function<void(const std::string&)>& fn) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) throw fw::ENError("Arquivo ECD não encontrado.");
    std::string linha;
    while (std::getline(entrada, linha)) {
        // Binary mode leaves the "\r" of a Windows line end in place; it would stick to the last
        // field.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        // Decided line by line: a line that is already valid UTF-8 must not be converted again.
        if (!fw::EhTextoValidoUTF8(linha)) linha = fw::Cp1252ParaUtf8(linha);
        fn(linha);
    }
}

// The fields of the rest of the line the pattern matched.
std::optional<std::vector<std::string>> CamposGerarMascara(const fw::Regex& r, const std::string& linha) {
    const auto o = r.Primeira(linha);
    if (!o || !o->grupos[0]) return std::nullopt;
    return fw::StrToStrArray(*o->grupos[0], "|");
}

} // namespace

IGerarMascara& TVornImportacaoECDGerarMascara::ArquivoECD(std::filesystem::path arquivo) {
    FArquivoECD = std::move(arquivo);
    return *this;
}

IGerarMascara& TVornImportacaoECDGerarMascara::RegistroParaMascara(const std::string& registro) {
    FRegistroLido = fw::InteiroOuZero(fw::Trim(registro));
    FRegistroParaMascara =
        FRegistroLido == 1 ? TnRegistroParaMascara::trmI052 : TnRegistroParaMascara::trmI050;
    return *this;
}

std::string TVornImportacaoECDGerarMascara::MascaraDoCodigo(const std::string& codigo) {
    // An empty code arrives here when no account of that group was chosen.
    if (fw::Trim(codigo).empty() || codigo.find('.') == std::string::npos) return kMascaraPadraoECD;
    std::string mascara = codigo;
    std::ranges::replace_if(
        mascara, [](char c) { return c != '.'; }, '9');
    return mascara;
}

void TVornImportacaoECDGerarMascara::Calcular() {
    // Asset and liability codes: the synthetic accounts named so, else groups 1 and 2.
    std::vector<std::string> ativoPassivo;
    LinhasGerarMascara(FArquivoECD, [&](const std::string& linha) {
        const auto campos = CamposGerarMascara(SinteticaGerarMascara(), linha);
        if (!campos) return;
        if (campos->size() < 4) throw fw::ENError("registro I050 incompleto");
        const auto nome = fw::MaiusculaBR(fw::Trim((*campos)[3]));
        if ((nome == "ATIVO" || nome == "PASSIVO") &&
            std::ranges::find(ativoPassivo, (*campos)[1]) == ativoPassivo.end())
            ativoPassivo.push_back((*campos)[1]);
    });
    if (ativoPassivo.empty()) ativoPassivo = {"1", "2"};

    // A register number other than 0 and 1 leaves both codes empty, which gives the default masks.
    if (FRegistroLido != 0 && FRegistroLido != 1) return;
    const auto& padrao = FRegistroParaMascara == TnRegistroParaMascara::trmI052 ? AglutinacaoGerarMascara()
                                                                                : AnaliticaGerarMascara();
    const auto melhor = [](const std::string& candidato, std::string& escolhido) {
        if (fw::QtdNiveis(candidato) > fw::QtdNiveis(escolhido) || candidato.size() > escolhido.size())
            escolhido = candidato;
    };
    LinhasGerarMascara(FArquivoECD, [&](const std::string& linha) {
        const auto campos = CamposGerarMascara(padrao, linha);
        if (!campos) return;
        if (campos->size() < 2) throw fw::ENError("registro sem código de conta");
        const auto& candidato = (*campos)[1];
        // With "1" and "2" as heads, "1.1.01" goes to the asset and liability code and "3.1.01" to
        // the other groups' code.
        const bool grupoAtivoPassivo = std::ranges::any_of(ativoPassivo, [&](const std::string& codigo) {
            return !candidato.empty() && !codigo.empty() && candidato.substr(0, 1) == codigo;
        });
        melhor(candidato,
               grupoAtivoPassivo ? FMascara.ClassificacaoAtivoPassivo : FMascara.ClassificacaoDemaisGrupos);
    });
}

TRecMascara TVornImportacaoECDGerarMascara::Gerar() {
    FMascara.Limpar();
    try {
        Calcular();
    } catch (const std::exception&) {
        // Drops codes chosen before the failure, so a half-read file does not give a mask.
        FMascara.Limpar();
    }
    FMascara.MascaraAtivoPassivo = MascaraDoCodigo(FMascara.ClassificacaoAtivoPassivo);
    FMascara.MascaraDemaisGrupos = MascaraDoCodigo(FMascara.ClassificacaoDemaisGrupos);
    return FMascara;
}

} // namespace vorn::ecd
